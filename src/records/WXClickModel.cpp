/*
 * Fills five of a new click item's texts from one shared literal.
 */
#include "records/WXClickModel.h"

WXClickModel::WXClickModel()
{
    const QString empty = QStringLiteral("");
    ID_ = empty;
    Name_ = empty;
    imagePath_ = empty;
    Content_ = empty;
    ObjType_ = empty;
}
