#pragma once

#include "device/ALAssetsLibrary.h"

#include <QList>
#include <functional>

class QObject;

// Album loading shared by both pickers: one enumeration per album type,
// albums kept only when they hold items under the filter, and one sorted
// answer once every type has closed. Main thread.
class AssetsGroupLoader final {
public:
    AssetsGroupLoader() = delete;

    using Completion = std::function<void(const QList<ALAssetsGroupRef>& groups)>;
    using Failure = std::function<void(const Error& error)>;

    // A stable insertion by the rank of each album's type in `typesOrder`
    // (a type not listed ranks after all others).
    static QList<ALAssetsGroupRef> sortAssetsGroups(const QList<ALAssetsGroupRef>& groups,
                                                    const QList<int>& typesOrder);
    // Enumerates `types` on `library`; `completion` runs once, after every
    // type's closing report, with the sorted albums; a type that fails calls
    // `failure` and keeps the completion from running. Nothing runs once
    // `context` is gone.
    static void load(ALAssetsLibrary* library, const QList<int>& types, std::optional<ALAssetsFilter> filter,
                     QObject* context, const Completion& completion, const Failure& failure);
};
