/*
 * Passes one text through the processors in turn, skipping null pointers in the list.
 */
#include "toolkit/richtext/NSMutableAttributedStringRichText.h"

namespace NSMutableAttributedStringRichText {

void processors(NSMutableAttributedString& string, const QList<ProcessorPtr>& processors)
{
    for (const ProcessorPtr& processor : processors) {
        if (processor)
            processor->processor(string);
    }
}

} // namespace NSMutableAttributedStringRichText
