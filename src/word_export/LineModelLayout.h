#pragma once

#include "platform/docengine/Document.h"

// The engine's line model learns of a document's edits from the text document's change signal, which Qt sends
// only once the document has a layout; a document shown in a window has one, a document of a headless
// application (tests, benchmarks) has none. Gives such a document a minimal layout that computes nothing, so
// that its lines stay current while the writers edit it. A document that has a window is left as it is.
docengine::Document keepLinesCurrent(docengine::Document doc);
