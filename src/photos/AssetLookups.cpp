/*
 * Each find must be added before its own lookup's answered() call, since the last answer reports
 * at once.
 */
#include "photos/AssetLookups.h"

AssetLookups::AssetLookups(int expected, QObject* context, Done done)
    : expected_(expected), context_(context), done_(std::move(done))
{
}

void AssetLookups::add(const ALAsset& asset)
{
    found_.append(asset);
}

void AssetLookups::answered()
{
    if (++answered_ != expected_ || !context_ || !done_)
        return;
    done_(found_, expected_ - int(found_.size()));
}
