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
// File and position: the bubble's content (the chat-sending work draws more).
void setupFile(UIMessageTableViewCellBase* cell);
void layoutFile(UIMessageTableViewCellBase* cell);
void setupLocation(UIMessageTableViewCellBase* cell);
void layoutLocation(UIMessageTableViewCellBase* cell);

} // namespace MessageCells

class UIMessageTableViewCellLeftText final : public UIMessageTableViewCellLeft {
    Q_OBJECT
public:
    using UIMessageTableViewCellLeft::UIMessageTableViewCellLeft;

protected:
    bool setup() override;
    bool layoutItems() override;
};

class UIMessageTableViewCellGroupLeftText final : public UIMessageTableViewCellGroupLeft {
    Q_OBJECT
public:
    using UIMessageTableViewCellGroupLeft::UIMessageTableViewCellGroupLeft;

protected:
    bool setup() override;
    bool layoutItems() override;
};

class UIMessageTableViewCellRightText final : public UIMessageTableViewCellRight {
    Q_OBJECT
public:
    using UIMessageTableViewCellRight::UIMessageTableViewCellRight;

protected:
    bool setup() override;
    bool layoutItems() override;
};

class UIMessageTableViewCellLeftImage final : public UIMessageTableViewCellLeft {
    Q_OBJECT
public:
    using UIMessageTableViewCellLeft::UIMessageTableViewCellLeft;

protected:
    bool setup() override;
    bool layoutItems() override;
};

class UIMessageTableViewCellGroupLeftImage final : public UIMessageTableViewCellGroupLeft {
    Q_OBJECT
public:
    using UIMessageTableViewCellGroupLeft::UIMessageTableViewCellGroupLeft;

protected:
    bool setup() override;
    bool layoutItems() override;
};

class UIMessageTableViewCellRightImage final : public UIMessageTableViewCellRight {
    Q_OBJECT
public:
    using UIMessageTableViewCellRight::UIMessageTableViewCellRight;

protected:
    bool setup() override;
    bool layoutItems() override;
};

class UIMessageTableViewCellLeftVoice final : public UIMessageTableViewCellLeft {
    Q_OBJECT
public:
    using UIMessageTableViewCellLeft::UIMessageTableViewCellLeft;

protected:
    bool setup() override;
    bool layoutItems() override;
};

class UIMessageTableViewCellGroupLeftVoice final : public UIMessageTableViewCellGroupLeft {
    Q_OBJECT
public:
    using UIMessageTableViewCellGroupLeft::UIMessageTableViewCellGroupLeft;

protected:
    bool setup() override;
    bool layoutItems() override;
};

class UIMessageTableViewCellRightVoice final : public UIMessageTableViewCellRight {
    Q_OBJECT
public:
    using UIMessageTableViewCellRight::UIMessageTableViewCellRight;

protected:
    bool setup() override;
    bool layoutItems() override;
};

class UIMessageTableViewCellLeftFile final : public UIMessageTableViewCellLeft {
    Q_OBJECT
public:
    using UIMessageTableViewCellLeft::UIMessageTableViewCellLeft;

protected:
    bool setup() override;
    bool layoutItems() override;
};

class UIMessageTableViewCellGroupLeftFile final : public UIMessageTableViewCellGroupLeft {
    Q_OBJECT
public:
    using UIMessageTableViewCellGroupLeft::UIMessageTableViewCellGroupLeft;

protected:
    bool setup() override;
    bool layoutItems() override;
};

class UIMessageTableViewCellRightFile final : public UIMessageTableViewCellRight {
    Q_OBJECT
public:
    using UIMessageTableViewCellRight::UIMessageTableViewCellRight;

protected:
    bool setup() override;
    bool layoutItems() override;
};

class UIMessageTableViewCellLeftLocation final : public UIMessageTableViewCellLeft {
    Q_OBJECT
public:
    using UIMessageTableViewCellLeft::UIMessageTableViewCellLeft;

protected:
    bool setup() override;
    bool layoutItems() override;
};

class UIMessageTableViewCellGroupLeftLocation final : public UIMessageTableViewCellGroupLeft {
    Q_OBJECT
public:
    using UIMessageTableViewCellGroupLeft::UIMessageTableViewCellGroupLeft;

protected:
    bool setup() override;
    bool layoutItems() override;
};

class UIMessageTableViewCellRightLocation final : public UIMessageTableViewCellRight {
    Q_OBJECT
public:
    using UIMessageTableViewCellRight::UIMessageTableViewCellRight;

protected:
    bool setup() override;
    bool layoutItems() override;
};

// Video rows are drawn by the picture cells; these are registered only.
class UIMessageTableViewCellLeftVideo final : public UIMessageTableViewCellLeft {
    Q_OBJECT
public:
    using UIMessageTableViewCellLeft::UIMessageTableViewCellLeft;

protected:
    bool setup() override;
    bool layoutItems() override;
};

class UIMessageTableViewCellGroupLeftVideo final : public UIMessageTableViewCellGroupLeft {
    Q_OBJECT
public:
    using UIMessageTableViewCellGroupLeft::UIMessageTableViewCellGroupLeft;

protected:
    bool setup() override;
    bool layoutItems() override;
};

class UIMessageTableViewCellRightVedio final : public UIMessageTableViewCellRight {
    Q_OBJECT
public:
    using UIMessageTableViewCellRight::UIMessageTableViewCellRight;

protected:
    bool setup() override;
    bool layoutItems() override;
};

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
