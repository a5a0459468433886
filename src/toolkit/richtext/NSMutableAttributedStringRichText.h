#pragma once

#include "toolkit/richtext/ProcessorBase.h"

#include <QList>

// Decorating a rich text with a list of processors.
namespace NSMutableAttributedStringRichText {

// Runs each processor on `string` in the order of the list; each works on
// the text as the ones before it left it. Overlaps are not resolved: for
// each attribute the later decoration wins.
void processors(NSMutableAttributedString& string, const QList<ProcessorPtr>& processors);

} // namespace NSMutableAttributedStringRichText
