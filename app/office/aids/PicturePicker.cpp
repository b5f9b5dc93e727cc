/*
 * Passes the picker's chosen path to whatever target is registered under the opener's number, and
 * keeps the Office Manager's picture controls in step with a path. The map behind pictureTargets()
 * is the shared state: loadPicture and loadNone look the number up on each call, so a target has
 * to be registered before them. setOfficePicture does not use that map and works on the office's
 * controls directly.
 */
#include "office/aids/PicturePicker.h"

#include <algorithm>
#include <cctype>

#include "office/OfficeKinds.h"
#include "shell/MessageBox.h"
#include "shell/ProgramFolder.h"
#include "textcase/NameCase.h"

namespace orvalis::office {

std::map<int, PictureTarget>& pictureTargets() {
  static std::map<int, PictureTarget> targets;
  return targets;
}

// The extension keeps its dot and is lowered first, so "Logo.BMP" passes as ".bmp"; a name without
// an extension gives an empty text and is refused.
bool isPickerPictureName(const std::string& fileName) {
  const std::string ext = names::lowerName(std::filesystem::path(fileName).extension().string());
  return ext == ".bmp" || ext == ".ico" || ext == ".gif" || ext == ".jpg";
}

// The empty folder is handled first because back() needs at least one character. "pics" and
// "pics/" both give "pics/a.bmp" for "a.bmp".
std::string joinPicturePath(const std::string& folder, const std::string& fileName) {
  if (folder.empty()) return fileName;
  return folder.back() == '/' ? folder + fileName : folder + "/" + fileName;
}

std::filesystem::path pickerStartFolder(int openedBy) {
  return openedBy == 6 ? programFolder() / "UserPictures" : programFolder();
}

bool PicturePicker::loadPicture(const std::function<bool(const std::string&)>& pictureLoads) {
  auto found = pictureTargets().find(openedBy_);
  if (found == pictureTargets().end()) return true;  // nobody to serve: close
  if (fileText.empty()) {
    if (found->second.clear) found->second.clear();
    return true;
  }
  if (!pictureLoads(fileText)) {
    messageBox("cmdOk_Click_ERROR: The file is no picture that can be loaded: " + fileText + ". 481");
    return false;
  }
  if (found->second.set) found->second.set(fileText);
  return true;
}

void PicturePicker::loadNone() {
  auto found = pictureTargets().find(openedBy_);
  if (found != pictureTargets().end() && found->second.clear) found->second.clear();
}

namespace {
struct TabPicture {
  const char* box;
  const char* panel;
  const char* pathBox;
};
// A null result marks a tab without a picture, on which setOfficePicture returns before touching a
// control.
const TabPicture* tabPicture(int tab) {
  static const TabPicture client{"Pic1", "showCliPic", "PicText"};
  static const TabPicture personnel{"Pic2", "showPerPic", "PicText2"};
  return tab == kClient ? &client : tab == kPersonnel ? &personnel : nullptr;
}
}  // namespace

void setOfficePicture(OfficeManager& office, const std::string& path, bool shows) {
  const TabPicture* p = tabPicture(office.tab());
  if (!p) return;
  office.controls().setTag(p->box, path);
  office.controls().setText(p->pathBox, path);
  office.controls().setVisible(p->panel, !shows);
  if (office.changed) office.changed();
}

void removeOfficePicture(OfficeManager& office) { setOfficePicture(office, "", false); }

}  // namespace orvalis::office
