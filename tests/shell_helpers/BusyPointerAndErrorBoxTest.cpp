// The busy-pointer stack, the one message box and the shared error box.
#include <gtest/gtest.h>

#include "shell/helpers/RecordingPointerSink.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/MessageBox.h"
#include "shell/helpers/NotInstalled.h"
#include "shell/ScriptedMessageBoxes.h"

using namespace orvalis;

// The depth is the index of the top entry, so an empty stack reads -1 and two pushes read 1. A pop
// puts back what was showing before its push: first the hourglass, then the arrow the sink started
// with.
TEST(BusyPointer, NestedPushesComeBackInOrderAndExtraPopsDoNothing) {
  RecordingPointerSink sink(kPointerArrow);
  EXPECT_EQ(mousePointerDepth(), -1);
  pushHourglassPointer();
  pushMousePointer(3);
  EXPECT_EQ(mousePointerDepth(), 1);
  EXPECT_EQ(screenPointer(), 3);
  popMousePointer();
  EXPECT_EQ(screenPointer(), kPointerHourglass);
  popMousePointer();
  EXPECT_EQ(screenPointer(), kPointerArrow);
  EXPECT_EQ(mousePointerDepth(), -1);
  // Forgets what the two pops showed, so that the check below sees the third pop alone.
  sink.shown.clear();
  popMousePointer();  // third pop: nothing shown, nothing changed
  EXPECT_TRUE(sink.shown.empty());
  EXPECT_EQ(screenPointer(), kPointerArrow);
}

// Clearing is not the same as popping twice: it shows the default pointer whatever was pushed, and
// a pop that follows finds nothing to bring back.
TEST(BusyPointer, ClearEmptiesTheStackAndShowsTheDefault) {
  RecordingPointerSink sink;
  pushArrowPointer();
  pushHourglassPointer();
  clearMousePointers();
  EXPECT_EQ(mousePointerDepth(), -1);
  EXPECT_EQ(screenPointer(), kPointerDefault);
  popMousePointer();
  EXPECT_EQ(screenPointer(), kPointerDefault);
}

TEST(BusyPointer, HourglassScopeRestoresOnLeaving) {
  RecordingPointerSink sink(kPointerArrow);
  {
    // The inner braces end the scope's life before the last two checks, so the pop they see comes
    // from its destructor.
    HourglassScope busy;
    EXPECT_EQ(screenPointer(), kPointerHourglass);
  }
  EXPECT_EQ(screenPointer(), kPointerArrow);
  EXPECT_EQ(mousePointerDepth(), -1);
}

TEST(ErrorBox, ClearsTheBusyStackAndShowsPrefixNumberAndDescription) {
  RecordingPointerSink sink;
  ScriptedMessageBoxes boxes;
  // Two pushes, since one pop would leave the depth at 0: only emptying the whole stack gives the
  // -1 below.
  pushHourglassPointer();
  pushHourglassPointer();
  // With true, the number goes between prefix and description, followed by a full stop and a
  // space.
  showErrorMessage("GeneralTextPrintANSI_ERR: ", {3024, "Could not find file"}, true,
                   BoxButtons::OK | BoxIcon::Critical);
  EXPECT_EQ(mousePointerDepth(), -1);
  EXPECT_EQ(screenPointer(), kPointerDefault);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "GeneralTextPrintANSI_ERR: 3024. Could not find file");
  EXPECT_EQ(boxes.last().title, "Orvalis");
  EXPECT_EQ(boxes.last().style, (BoxButtons::OK | BoxIcon::Critical));

  // With false, the number 5 is left out and the description follows the prefix directly.
  showErrorMessage("x_Error: ", {5, "Invalid call"}, false);
  EXPECT_EQ(boxes.last().text, "x_Error: Invalid call");
}

// Only an exception that carries a number gives one; a plain standard exception reads as 0, with
// its what() text as the description.
TEST(ErrorBox, NumberedExceptionsKeepTheirNumber) {
  EXPECT_EQ(ErrorInfo::from(NumberedError(381, "Subscript out of range")).number, 381);
  ErrorInfo plain = ErrorInfo::from(std::runtime_error("disk full"));
  EXPECT_EQ(plain.number, 0);
  EXPECT_EQ(plain.description, "disk full");
}

TEST(MessageBox, TitleDefaultsToTheApplicationTitle) {
  ScriptedMessageBoxes boxes;
  messageBox("Saved.");
  messageBox("Could not communicate with a Yarvix instrument.", BoxButtons::RetryCancel | BoxIcon::Critical,
             "Communication Error");
  ASSERT_EQ(boxes.count(), 2u);
  EXPECT_EQ(boxes.asked()[0].title, "Orvalis");
  EXPECT_EQ(boxes.asked()[1].title, "Communication Error");
}

TEST(MessageBox, ScriptedAnswersThenDefaultButtons) {
  ScriptedMessageBoxes boxes;
  // A queued answer is used up by one box, while a rule answers by the box's text and stays. The
  // rule's words are only the start of the text asked below.
  boxes.thenAnswer(BoxAnswer::No).alwaysAnswer("Could not communicate", BoxAnswer::Cancel);
  EXPECT_EQ(messageBox("Could not communicate with a Yarvix instrument.", BoxButtons::RetryCancel),
            BoxAnswer::Cancel);  // a rule goes ahead of the queue
  EXPECT_EQ(messageBox("Delete?", BoxButtons::YesNo), BoxAnswer::No);
  EXPECT_EQ(messageBox("Delete?", BoxButtons::YesNo), BoxAnswer::Yes);  // queue spent: default button
  // The 2 makes the second button the default, and of Yes, No and Cancel that is No.
  EXPECT_EQ(messageBox("Save?", BoxStyle(BoxButtons::YesNoCancel, BoxIcon::Question, 2)), BoxAnswer::No);
  EXPECT_EQ(boxes.count(), 4u);
}

// The same unanswered box once in each of many separate runs, the boxes
// forgotten between them, is no loop: the run goes on (a loop would end the
// process).
TEST(MessageBox, ClearedBoxesStartTheUnansweredCountAfresh) {
  ScriptedMessageBoxes boxes;
  for (int run = 0; run < 500; ++run) {
    // Without the clear() after it, this same text would go unanswered 500 times in a row.
    EXPECT_EQ(messageBox("ReadAudiogram_ERROR: Overflow. 6"), BoxAnswer::OK);
    boxes.clear();
  }
  EXPECT_EQ(boxes.count(), 0u);
}

TEST(MessageBox, NestedRespondersRestoreTheOuterOne) {
  ScriptedMessageBoxes outer;
  {
    // The newest responder takes the boxes while it lives. Its destructor hands them back, so the
    // outer one records a single box and never hears of "inner".
    ScriptedMessageBoxes inner;
    messageBox("inner");
    EXPECT_EQ(inner.count(), 1u);
  }
  messageBox("outer");
  ASSERT_EQ(outer.count(), 1u);
  EXPECT_EQ(outer.last().text, "outer");
}

TEST(MessageBox, WithoutAnyResponderTheDefaultButtonAnswers) {
  // Stops the test if a responder is still in place, as the answers below would then be that
  // responder's and not the default buttons'.
  ASSERT_EQ(platformMessageBoxResponder(), nullptr);
  EXPECT_EQ(messageBox("Retry?", BoxButtons::RetryCancel), BoxAnswer::Retry);
  EXPECT_EQ(messageBox("Keep?", (BoxButtons::YesNo | BoxIcon::Question).withDefaultButton(2)), BoxAnswer::No);
}

TEST(MessageBox, NotInstalledSaysSoWithOK) {
  ScriptedMessageBoxes boxes;
  // The caller gives only the subject of the sentence; the rest of the wording, the style and the
  // title are added for it.
  showNotInstalled("The office menu");
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "The office menu is not part of this installation.");
  EXPECT_EQ(boxes.last().style, (BoxButtons::OK | BoxIcon::Information));
  EXPECT_EQ(boxes.last().title, "Orvalis");
}

// Live loops look at the count to wait while a question is up; a box asked
// from within another's wait counts twice, and the count falls back to zero.
TEST(MessageBox, OpenBoxesAreCountedWhileTheyWait) {
  struct Nesting : MessageBoxResponder {
    std::vector<int> seen;
    BoxAnswer respond(const MessageBoxRequest& request) override {
      // Read before the nested box is asked, so the outer call notes 1 and the inner one 2.
      seen.push_back(openMessageBoxCount());
      // Only the text "outer" asks again, which ends the nesting at two boxes.
      if (request.text == "outer") messageBox("inner");
      return BoxAnswer::OK;
    }
  } nesting;
  // Declared after the responder it points to, so it is destroyed first and the override never
  // outlives its target.
  MessageBoxResponderOverride guard(&nesting);
  EXPECT_EQ(openMessageBoxCount(), 0);
  messageBox("outer");
  EXPECT_EQ(nesting.seen, (std::vector<int>{1, 2}));
  EXPECT_EQ(openMessageBoxCount(), 0);
}
