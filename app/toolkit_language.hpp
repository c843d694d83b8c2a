#pragma once

#include "core/words.hpp"

namespace handdraw {

// The toolkit's own texts (the file dialog, its prompts, the buttons of a
// message box) in the program's language: Chinese from the toolkit's own
// translations (Debian's, built into the program); English is the
// toolkit's own. Needs a QCoreApplication; the last call decides.
void speakToolkitIn(Language language);

}  // namespace handdraw
