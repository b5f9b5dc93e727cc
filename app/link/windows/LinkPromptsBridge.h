// The instrument link tells the operator things through its own prompts; the
// link's windows hand those to the program's one message box and busy pointer.
#pragma once

namespace orvalis {

// Installs the bridge unless something else (a test's recorder) already
// shows the link's messages.
void installLinkPromptsBridge();

}  // namespace orvalis
