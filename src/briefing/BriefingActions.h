#pragma once

#include "foundation/Error.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class CreateBriefingViewController;
class UINavigationController;
class UIView;
class WFReplyBody;
class ZQBriefingListResultModel;
class ZQCommentModel;
class ZQPersonModel;

// What the feed's card and the briefing detail screen do to a briefing:
// likes and their withdrawal, comments and answers, deleting a comment or
// the briefing, opening the editor. Each write goes to the service first and
// its `landed` step runs only on success, also when the screen that started
// it has closed meanwhile (the caller's step then leaves the views alone).
// Main thread.
class BriefingActions final {
public:
    BriefingActions() = delete;

    static constexpr int kMaxCommentLength = 200;

    // --- The briefing's shown lists.
    static std::shared_ptr<WFReplyBody> replyBodyOf(const ZQCommentModel& comment);
    // The comment record a shown comment stands for; `ToUser` for an answer only.
    static std::shared_ptr<ZQCommentModel> commentRecordOf(const WFReplyBody& body);
    // Rebuilds the shown comments and likers from `Comment` and `Like`.
    static void rebuildShownLists(ZQBriefingListResultModel& briefing);
    // True exactly when `IsFavour` is "1".
    static bool isLiked(const ZQBriefingListResultModel& briefing);
    // The person joins the likers and the likes line, at the end of both.
    static void appendLiker(ZQBriefingListResultModel& briefing, const ZQPersonModel& person);
    // The briefing is no longer liked; the first entry of `userID` leaves
    // the likes line and the likers. Gives the removed liker, or null; when
    // `userID` is among neither, nothing changes.
    static std::shared_ptr<ZQPersonModel> removeLiker(ZQBriefingListResultModel& briefing, const QString& userID);
    // The user's own withdrawn like: as removeLiker, and the briefing is no
    // longer liked even when the likers did not list `userID`.
    static std::shared_ptr<ZQPersonModel> withdrawOwnLike(ZQBriefingListResultModel& briefing, const QString& userID);
    // Appends a saved comment to the shown comments and to `Comment`.
    static void appendComment(ZQBriefingListResultModel& briefing, const std::shared_ptr<WFReplyBody>& reply);
    // Removes the comment `commentID` from both lists; false when it is gone.
    static bool removeComment(ZQBriefingListResultModel& briefing, const QString& commentID);
    // The logged-in user as a person.
    static std::shared_ptr<ZQPersonModel> loginPerson();

    // --- The writes.
    // Likes (after the applause over `applauseView`) or withdraws at once.
    // One toggle of a briefing at a time: a tap while one runs sends nothing
    // and gives false.
    static bool like(UIView* applauseView, const QString& briefingID, bool withdraw, std::function<void()> landed);
    // "提示" with the length message and false when `text` is too long.
    static bool acceptsCommentText(const QString& text, bool answer);
    // Comments, as an answer to `answered` when set; `landed` gets the new row.
    static void comment(const QString& briefingID, const QString& text, const std::shared_ptr<WFReplyBody>& answered,
                        std::function<void(const std::shared_ptr<WFReplyBody>&)> landed,
                        std::function<void(const std::optional<Error>&)> failed);
    static void deleteComment(const QString& commentID, std::function<void()> landed,
                              std::function<void(const std::optional<Error>&)> failed);
    // Asks "确认删除该条简报吗？"; on "删除" deletes the briefing.
    static void confirmDeletion(const QString& briefingID, std::function<void()> landed,
                                std::function<void(const std::optional<Error>&)> failed);
    // A refusal's own text as an error toast in `view`; the request path has
    // told of an offline network or a transport failure itself.
    static void showRefusal(const std::optional<Error>& error, UIView* view);

    // Pushes the profile of the user `userID` (the profile gets only the id).
    static void openProfile(UINavigationController* navigation, const QString& userID);

    // The editor set up to edit `briefing`.
    static CreateBriefingViewController* newEditor(const ZQBriefingListResultModel& briefing, bool fromDetail);

private:
    static void clearOwnLike(ZQBriefingListResultModel& briefing);
};
