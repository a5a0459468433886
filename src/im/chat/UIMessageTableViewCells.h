#pragma once

#include "im/chat/UIMessageTableViewCellBase.h"

class UIImage;

// The kind cells of a conversation. A kind behaves alike on its three
// sides; the side decides colours and where the bubble sits.
namespace MessageCells {

enum class Side { Left, GroupLeft, Right };

// Text: a rich-text view inside the bubble.
void setupText(UIMessageTableViewCellBase* cell, Side side);
void layoutText(UIMessageTableViewCellBase* cell);
// Picture (and video): an image view; the first known size is stored in the
// record and the delegate reloads, later passes size the bubble.
void setupImage(UIMessageTableViewCellBase* cell);
void layoutImage(UIMessageTableViewCellBase* cell, Side side);
// The picture's display size: never enlarged, its longer side at most
// (screen width - 30) / 2.
QSizeF fittedImageSize(const QSizeF& picture);
// Presents the full-screen browser on the record's ".big.jpg" from the
// first screen up the cell's chain.
void showBigImage(UIMessageTableViewCellBase* cell);
// Voice: the play button in the bubble.
void setupVoice(UIMessageTableViewCellBase* cell, Side side);
void layoutVoice(UIMessageTableViewCellBase* cell, Side side);
// A voice duration's title: " " below 1, seconds up to 1000 as given,
// milliseconds above rounded up to seconds; then a double quotation mark.
QString voiceTitle(const QVariant& duration);
// File and position (UIMessageFileCells.cpp): the file's icon, name and
// size; the position's static map with its address strip.
void setupFile(UIMessageTableViewCellBase* cell, Side side);
void layoutFile(UIMessageTableViewCellBase* cell);
void setupLocation(UIMessageTableViewCellBase* cell);
void layoutLocation(UIMessageTableViewCellBase* cell, Side side);
// The icon of a file-type code ("3" -> "icon_txt"; unknown -> "icon_other").
QString fileIconName(const QVariant& extNum);
// Opens the file's "filepath" when it is an absolute http or https address;
// anything else opens nothing.
void openFile(UIMessageTableViewCellBase* cell);
// The static-map address of a position's content: incoming group rows
// (GroupLeft) use the second service with its key, the others the first.
// Coordinates are percent-encoded, commas kept.
QString staticMapUrl(const QVariantMap& content, Side side);
// Hands the position to the cell's delegate (latitude first).
void showLocation(UIMessageTableViewCellBase* cell);

} // namespace MessageCells

namespace MessageCells {

enum class Kind { Text, Image, Voice, File, Location };

// Runs the setup or the layout of a kind for a side.
void setupKind(UIMessageTableViewCellBase* cell, Kind kind, Side side);
void layoutKind(UIMessageTableViewCellBase* cell, Kind kind, Side side);

} // namespace MessageCells

// One kind on one side: the side class places the bubble, the kind fills it.
template <class SideBase, MessageCells::Kind K, MessageCells::Side S>
class UIMessageTableViewCellKind : public SideBase {
public:
    using SideBase::SideBase;

protected:
    bool setup() override
    {
        SideBase::setup();
        MessageCells::setupKind(this, K, S);
        return true;
    }
    bool layoutItems() override
    {
        SideBase::layoutItems();
        MessageCells::layoutKind(this, K, S);
        return true;
    }
};

#define CRM_KIND_CELL(Name, SideBase, K, S)                                                                         \
    using Name = UIMessageTableViewCellKind<SideBase, MessageCells::Kind::K, MessageCells::Side::S>;
CRM_KIND_CELL(UIMessageTableViewCellLeftText, UIMessageTableViewCellLeft, Text, Left)
CRM_KIND_CELL(UIMessageTableViewCellGroupLeftText, UIMessageTableViewCellGroupLeft, Text, GroupLeft)
CRM_KIND_CELL(UIMessageTableViewCellRightText, UIMessageTableViewCellRight, Text, Right)
CRM_KIND_CELL(UIMessageTableViewCellLeftImage, UIMessageTableViewCellLeft, Image, Left)
CRM_KIND_CELL(UIMessageTableViewCellGroupLeftImage, UIMessageTableViewCellGroupLeft, Image, GroupLeft)
CRM_KIND_CELL(UIMessageTableViewCellRightImage, UIMessageTableViewCellRight, Image, Right)
CRM_KIND_CELL(UIMessageTableViewCellLeftVoice, UIMessageTableViewCellLeft, Voice, Left)
CRM_KIND_CELL(UIMessageTableViewCellGroupLeftVoice, UIMessageTableViewCellGroupLeft, Voice, GroupLeft)
CRM_KIND_CELL(UIMessageTableViewCellRightVoice, UIMessageTableViewCellRight, Voice, Right)
CRM_KIND_CELL(UIMessageTableViewCellLeftFile, UIMessageTableViewCellLeft, File, Left)
CRM_KIND_CELL(UIMessageTableViewCellGroupLeftFile, UIMessageTableViewCellGroupLeft, File, GroupLeft)
CRM_KIND_CELL(UIMessageTableViewCellRightFile, UIMessageTableViewCellRight, File, Right)
CRM_KIND_CELL(UIMessageTableViewCellLeftLocation, UIMessageTableViewCellLeft, Location, Left)
CRM_KIND_CELL(UIMessageTableViewCellGroupLeftLocation, UIMessageTableViewCellGroupLeft, Location, GroupLeft)
CRM_KIND_CELL(UIMessageTableViewCellRightLocation, UIMessageTableViewCellRight, Location, Right)
#undef CRM_KIND_CELL

// Video rows are drawn by the picture cells; the video classes are registered
// only (the chat-sending work gives them their own content).
template <class SideBase, MessageCells::Side S>
class UIMessageTableViewCellVideo final : public UIMessageTableViewCellKind<SideBase, MessageCells::Kind::Image, S> {
public:
    using UIMessageTableViewCellKind<SideBase, MessageCells::Kind::Image, S>::UIMessageTableViewCellKind;
};
using UIMessageTableViewCellLeftVideo = UIMessageTableViewCellVideo<UIMessageTableViewCellLeft, MessageCells::Side::Left>;
using UIMessageTableViewCellGroupLeftVideo =
    UIMessageTableViewCellVideo<UIMessageTableViewCellGroupLeft, MessageCells::Side::GroupLeft>;
using UIMessageTableViewCellRightVedio = UIMessageTableViewCellVideo<UIMessageTableViewCellRight, MessageCells::Side::Right>;

// Centred notices (recalls, group changes): no avatar, tail or bubble.
class UIMessageTableViewCellSystem final : public UIMessageTableViewCellBase {
    Q_OBJECT
public:
    using UIMessageTableViewCellBase::UIMessageTableViewCellBase;

protected:
    bool setup() override;
    bool layoutItems() override;
};

// The empty conversation's row and a removed message's (0 high): nothing drawn.
class EmptyTableViewCell final : public UITableViewCell {
    Q_OBJECT
public:
    explicit EmptyTableViewCell(CellStyle style = CellStyle::Default, const QString& reuseIdentifier = {},
                                QWidget* parent = nullptr)
        : UITableViewCell(style, reuseIdentifier, parent)
    {
        setBackgroundColor(Qt::transparent);
        contentView()->setBackgroundColor(Qt::transparent);
        setSelectionStyle(SelectionStyle::None);
    }
};
