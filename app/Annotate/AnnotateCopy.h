#pragma once

#include "model/Worded.h"
#include "pdftools/AnnotationMark.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace rz {

class AppModel;

// Writes the marks onto a new copy of the document (burnt into the pages
// with `flatten`) on the worker pool, under the model's busy entry
// "·Annotating…", and returns at once; the original is never changed. On
// success the model reloads and confirms in its toast, then `done` gets
// none; on failure `done` gets the sentence to show, worded when read, and
// nothing is reloaded or confirmed ("No store is open." at once without a
// store). `done` is not called when the model has gone meanwhile.
void annotateCopy(AppModel& model, const QString& documentID,
                  const std::vector<AnnotationMark>& marks, bool flatten,
                  std::function<void(std::optional<Worded>)> done);
QString annotatingBusyText();

} // namespace rz
