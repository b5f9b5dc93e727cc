// The audiogram window's speech boxes as a person reads them and the office
// keeps them, written out from the captions alone: each box's control name,
// the name a screen reader hears, the frame it stands in, the captions of its
// row and column, and where its value is stored (a speech line's column, or
// an AudioTest column for line 0). The window suite and the screen-reader
// test read the boxes against it.
#pragma once

#include <string>
#include <vector>

namespace orvalis::testing {

struct SpeechBoxHeard {
  std::string control;
  std::string heard;
  std::string frame;
  std::string row;
  std::string column;
  int line;  // AudioParam's AudLineNo; 0 for a column of the AudioTest row
  std::string stored;
};

inline std::vector<SpeechBoxHeard> speechBoxesHeard() {
  std::vector<SpeechBoxHeard> boxes;
  // The ears of each group, with their speech line.
  struct Ear {
    const char* row;
    int line;
  };
  const Ear right{"Right", 2}, left{"Left", 1}, binaural{"Binaural", 3}, unaided{"Unaided", 5}, aided{"Aided", 4};
  // One measure of a frame: the boxes of its ears, in order, by index.
  const auto measure = [&](const std::string& array, const std::string& frame, const std::string& suffix,
                           const char* column, const std::string& stored, std::vector<std::pair<Ear, int>> ears) {
    for (const auto& [ear, index] : ears)
      boxes.push_back({array + "(" + std::to_string(index) + ")", std::string(column) + ", " + ear.row + suffix, frame,
                       ear.row, column, ear.line, stored});
  };
  const auto whole = [&](const std::string& array, int index, const std::string& frame, const std::string& suffix,
                         const char* column, const char* group, const std::string& stored) {
    boxes.push_back({array + "(" + std::to_string(index) + ")", std::string(column) + ", " + group + suffix, frame, group,
                     column, 0, stored});
  };
  const std::string speech = "Speech Audiometry";
  measure("spcTxt1", speech, "", "SRT", "AudSRTHtl", {{right, 0}, {left, 1}, {binaural, 2}});
  measure("spcTxt1", speech, "", "Mask Level", "AudSRTML", {{right, 3}, {left, 4}});
  measure("spcTxt1", speech, "", "UCL", "audUCL", {{right, 5}, {left, 6}, {binaural, 7}});
  measure("spcTxt1", speech, "", "MCL", "audMCL", {{right, 8}, {left, 9}, {binaural, 10}});
  whole("spcTxt1", 11, speech, "", "List", "EAR PHONE", "AudSrtElist");
  whole("spcTxt1", 12, speech, "", "Method", "EAR PHONE", "AudSrtEMethod");
  measure("spcTxt2", speech, "", "SRT", "AudSRTHtl", {{unaided, 0}, {aided, 1}});
  measure("spcTxt2", speech, "", "Mask Level", "AudSRTML", {{unaided, 2}, {aided, 3}});
  measure("spcTxt2", speech, "", "UCL", "audUCL", {{unaided, 4}, {aided, 5}});
  measure("spcTxt2", speech, "", "MCL", "audMCL", {{unaided, 6}, {aided, 7}});
  whole("spcTxt2", 8, speech, "", "List", "Sound Field", "AudSrtFFlist");
  whole("spcTxt2", 9, speech, "", "Method", "Sound Field", "AudSrtFFMethod");
  for (const char* n : {"1", "2"}) {
    const std::string array = std::string("spcDiscTxt") + n;
    const std::string test = n == std::string("1") ? "TEST I" : "TEST II";
    const std::string suffix = " (" + test + ")";
    const std::string stored = std::string("audDiscr") + n;
    measure(array, test, suffix, "Score", stored + "Scr", {{right, 0}, {left, 1}, {binaural, 2}, {unaided, 8}, {aided, 9}});
    measure(array, test, suffix, "Level", stored + "HTL", {{right, 3}, {left, 4}, {binaural, 5}, {unaided, 10}, {aided, 11}});
    measure(array, test, suffix, "Mask Level", stored + "Mask", {{right, 6}, {left, 7}, {unaided, 12}, {aided, 13}});
    const std::string column = std::string("AudDiscr") + n;
    whole(array, 14, test, suffix, "List", "EAR PHONE", column + "EList");
    whole(array, 15, test, suffix, "Method", "EAR PHONE", column + "EMethod");
    whole(array, 16, test, suffix, "List", "Sound Field", column + "FFList");
    whole(array, 17, test, suffix, "Method", "Sound Field", column + "FFMethod");
  }
  return boxes;
}

}  // namespace orvalis::testing
