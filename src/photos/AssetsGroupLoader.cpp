/*
 * Runs one album enumeration per type and gathers the results in a state that all the callbacks
 * share. Each album is filtered and counted as it arrives, and a null group marks the end of its
 * type. The last type to close triggers the sort, so the order in which types answer does not
 * affect how they are ranked.
 */
#include "photos/AssetsGroupLoader.h"

#include <QPointer>
#include <memory>

QList<ALAssetsGroupRef> AssetsGroupLoader::sortAssetsGroups(const QList<ALAssetsGroupRef>& groups,
                                                            const QList<int>& typesOrder)
{
    // With an order of {16, 8}, type 16 ranks 0, type 8 ranks 1 and any other type ranks 2.
    auto rank = [&typesOrder](const ALAssetsGroupRef& group) {
        const int index = int(typesOrder.indexOf(group->type()));
        return index < 0 ? int(typesOrder.size()) : index;
    };
    QList<ALAssetsGroupRef> sorted;
    for (const ALAssetsGroupRef& group : groups) {
        const int r = rank(group);
        int at = int(sorted.size());
        for (int i = 0; i < sorted.size(); ++i) {
            // Strictly greater, so an album goes in behind those of equal rank and they keep their
            // arrival order.
            if (rank(sorted.at(i)) > r) {
                at = i;
                break;
            }
        }
        sorted.insert(at, group);
    }
    return sorted;
}

void AssetsGroupLoader::load(ALAssetsLibrary* library, const QList<int>& types, std::optional<ALAssetsFilter> filter,
                             QObject* context, const Completion& completion, const Failure& failure)
{
    struct Collecting {
        QList<ALAssetsGroupRef> groups;
        int finishedTypes = 0;
    };
    // Each enumeration callback holds a share, so the tally lasts as long as a callback may still
    // use it.
    auto collecting = std::make_shared<Collecting>();
    QPointer<QObject> guard(context);
    const int typeCount = int(types.size());
    for (int type : types) {
        library->enumerateGroupsWithTypes(
            type,
            [collecting, guard, filter, typeCount, types, completion](const ALAssetsGroupRef& group, bool*) {
                if (!guard)
                    return;
                if (group) {
                    // Set before counting, because the count follows the filter; the album is
                    // handed on with this filter still in place.
                    group->setAssetsFilter(filter);
                    if (group->numberOfAssets() > 0)
                        collecting->groups.append(group);
                } else {
                    ++collecting->finishedTypes;
                }
                if (collecting->finishedTypes == typeCount && completion)
                    completion(sortAssetsGroups(collecting->groups, types));
            },
            [guard, failure](const Error& error) {
                if (guard && failure)
                    failure(error);
            });
    }
}
