// The company's acts and the places the dynamics find them by.
#include "CrmActLog.h"

#include <algorithm>

void CrmActLog::record(const CrmAct& act)
{
    if (!act.when.isValid() || act.by.isEmpty() || act.kind.isEmpty())
        return;
    const qsizetype at = acts_.size();
    acts_.append(act);
    // Acts mostly come in the order of time; one dated back goes to its place.
    const auto keep = [this, at](Places& places) {
        const auto later = std::upper_bound(places.begin(), places.end(), at, [this](qsizetype a, qsizetype b) {
            return acts_.at(a).when < acts_.at(b).when;
        });
        places.insert(later, at);
    };
    if (act.objectKind >= 0)
        keep(actsByObject_[{act.objectKind, act.objectId}]);
    keep(actsByPerson_[act.by]);
    keep(actsByDay_[act.when.date()]);
}

const CrmActLog::Places* CrmActLog::ofObject(int kind, const QString& id) const
{
    const auto found = actsByObject_.constFind({kind, id});
    return found == actsByObject_.constEnd() ? nullptr : &*found;
}

const CrmActLog::Places* CrmActLog::ofPerson(const QString& memberId) const
{
    const auto found = actsByPerson_.constFind(memberId);
    return found == actsByPerson_.constEnd() ? nullptr : &*found;
}

QList<const CrmActLog::Places*> CrmActLog::ofEveryone() const
{
    QList<const Places*> lists;
    for (const Places& acts : actsByPerson_)
        lists.append(&acts);
    return lists;
}
