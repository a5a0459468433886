/*
 * Makes the line height the side of the emoji's square: 20 gives (0, -5, 20, 20).
 */
#include "toolkit/richtext/NSFaceTextAttachment.h"

QRectF NSFaceTextAttachment::attachmentBounds(qreal lineFragmentHeight) const
{
    return QRectF(0, -5, lineFragmentHeight, lineFragmentHeight);
}
