#pragma once

// The avatar tiles of a test's discussion members, served as the demo serves
// every person's picture (the discussion model names them only).
#include "DiscussionModel.h"
#include "ServiceHost.h"

inline void serveDiscussionTiles(ServiceHost& backend, const DiscussionModel& discussions)
{
    for (const QString& tile : discussions.tiles())
        DiscussionModel::serveTile(backend, tile);
}
