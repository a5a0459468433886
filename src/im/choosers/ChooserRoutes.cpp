// The messenger's choosers as other features reach them.
#include "routes/ChooserRoutes.h"

#include "im/choosers/UIABContactsViewController.h"
#include "im/choosers/UIContactsSearchViewController.h"
#include "im/choosers/UIGroupMembersSearchTableViewController.h"

#include <QPointer>

namespace {

const bool kChooserRoutesSet = [] {
    ChooserRoutes::MakePhoneBookChooser::set(
        [](int talkLinker, const QVariantList& selected,
           std::function<void(UIViewController*, const QVariantList&)> onChoose)
            -> UIViewController* {
            auto* book = new UIABContactsSearchViewController;
            book->setTalkLinker(talkLinker);
            book->setSelectedMembers(selected);
            QPointer<UIABContactsSearchViewController> weakBook(book);
            book->setOnChoose(
                [weakBook, onChoose = std::move(onChoose)](const QVariantList& members) {
                    if (onChoose)
                        onChoose(weakBook.data(), members);
                });
            return book;
        });
    ChooserRoutes::MakeContactsSearch::set([](int fromType) -> UIViewController* {
        auto* contacts = new UIContactsSearchViewController;
        contacts->fromType = fromType;
        return contacts;
    });
    ChooserRoutes::MakeGroupMemberPicker::set(
        [](qint64 groupId, const QString& title,
           std::function<void(const QVariantList&)> onChoose) -> UIViewController* {
            auto* chooser = new UIGroupMembersSearchTableViewController;
            chooser->groupId = groupId;
            chooser->showTitle = title;
            chooser->onChoose = std::move(onChoose);
            return chooser;
        });
    return true;
}();

} // namespace
