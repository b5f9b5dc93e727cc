// The picture picker `UjoFrmFile2` without its widgets, and the picture
// state of the Office Manager's client and personnel tabs. The picker hands
// a chosen file to a target its opener registered under its `openedBy`
// number: the Office Manager (1) now, the report header's logo slots (6)
// when that window registers one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "office/OfficeManager.h"

namespace orvalis::office {

// Where a picked picture goes: `set` takes the full path, `clear` empties
// the opener's picture and path.
struct PictureTarget {
  std::function<void(const std::string& path)> set;
  std::function<void()> clear;
};
std::map<int, PictureTarget>& pictureTargets();

// The picker's files: "*.bmp;*.ico;*.gif;*.jpg", letter case aside.
bool isPickerPictureName(const std::string& fileName);
// A folder and a file name with exactly one separator between them.
std::string joinPicturePath(const std::string& folder, const std::string& fileName);
// The report header's logos start in UserPictures, everything else in the
// program folder.
std::filesystem::path pickerStartFolder(int openedBy);

class PicturePicker {
 public:
  explicit PicturePicker(int openedBy) : folder(pickerStartFolder(openedBy).string()), openedBy_(openedBy) {}
  std::string folder;    // the folder list's folder
  std::string fileText;  // PicText1: chosen or typed

  void chooseFile(const std::string& fileName) { fileText = joinPicturePath(folder, fileName); }
  // Load Picture: true when the target took the path (the picker closes);
  // a path that names no readable picture shows "cmdOk_Click_ERROR: " and
  // changes nothing. An empty text empties the target.
  bool loadPicture(const std::function<bool(const std::string&)>& pictureLoads);
  // Load None: empties only the target's picture and path.
  void loadNone();

 private:
  int openedBy_;
};

// The Office Manager's picture of the shown tab (client 0, personnel 4):
// the tag holds the path that the tab's save writes, the panel is up
// exactly when no picture shows. Other tabs are left alone.
void setOfficePicture(OfficeManager& office, const std::string& path, bool shows);
void removeOfficePicture(OfficeManager& office);

}  // namespace orvalis::office
