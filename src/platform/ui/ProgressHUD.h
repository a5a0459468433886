#pragma once

#include "ui/UIPresenter.h"
#include "ui/UIView.h"
#include "ui/WeakDelegate.h"

#include <QPointer>
#include <functional>

class ProgressHUD;
class QTimer;
class UIActivityIndicatorView;
class UILabel;

class ProgressHUDDelegate {
public:
    virtual ~ProgressHUDDelegate() = default;
    // The HUD has been hidden (after its fade).
    virtual void hudWasHidden(ProgressHUD* hud);
};

// A small rounded panel laid over a view (or a window) while something runs
// or to tell a short result: a spinner, a custom view or text only, a label
// and a multi-line detail label below it. The HUD covers the whole view; it
// takes the touches meant for the view unless user interaction is switched
// off. A hidden HUD leaves its view when removeFromSuperViewOnHide is set,
// else it stays there hidden and can be shown again. Shown HUDs are listed
// by the presenter (text-only ones as toasts).
class ProgressHUD : public UIView, public UIPresentable {
    Q_OBJECT
public:
    enum class Mode { Indeterminate, CustomView, Text };
    using CompletionBlock = std::function<void()>;

    // A hidden HUD covering `view`, added to it.
    explicit ProgressHUD(UIView* view);
    ~ProgressHUD() override;

    // A new HUD on `view`, shown, removed from the view once hidden.
    static ProgressHUD* showHUDAddedTo(UIView* view, bool animated);
    // Hides the view's most recent HUD, which then leaves the view; false when it has none.
    static bool hideHUDForView(UIView* view, bool animated);
    // The same for all of the view's HUDs; returns how many there were.
    static int hideAllHUDsForView(UIView* view, bool animated);
    // The view's most recently added HUD, shown or kept hidden; null when none.
    static ProgressHUD* HUDForView(UIView* view);
    // The view's HUDs, oldest first.
    static QList<ProgressHUD*> allHUDsForView(UIView* view);

    void show(bool animated);
    void hide(bool animated);
    // Hides after `delay` seconds (a later show cancels it).
    void hide(bool animated, double delay);
    bool isShowing() const;

    Mode mode() const;
    void setMode(Mode mode);
    QString labelText() const;
    void setLabelText(const QString& text);
    QString detailsLabelText() const;
    void setDetailsLabelText(const QString& text);
    QFont labelFont() const;                   // bold 16 by default
    void setLabelFont(const QFont& font);
    QFont detailsLabelFont() const;            // bold 12 by default
    void setDetailsLabelFont(const QFont& font);
    // Shown in the custom-view mode; the HUD owns it.
    UIView* customView() const;
    void setCustomView(UIView* view);

    qreal margin() const;                      // 20: between the panel's edge and its contents
    void setMargin(qreal margin);
    qreal xOffset() const;                     // the panel's shift from the centre
    void setXOffset(qreal offset);
    qreal yOffset() const;
    void setYOffset(qreal offset);
    qreal opacity() const;                     // of the panel, 0.8
    void setOpacity(qreal opacity);
    QSizeF minSize() const;
    void setMinSize(const QSizeF& size);
    bool isSquare() const;
    void setSquare(bool square);
    bool dimBackground() const;                // dims the view around the panel
    void setDimBackground(bool dim);
    bool removeFromSuperViewOnHide() const;
    void setRemoveFromSuperViewOnHide(bool remove);
    void setCompletionBlock(CompletionBlock block);
    ProgressHUDDelegate* delegate() const;
    void setDelegate(ProgressHUDDelegate* delegate);

    // The panel's frame in the HUD's coordinates.
    QRectF panelFrame() const;

    Kind presentationKind() const override;
    QString presentedTitle() const override;
    QString presentedMessage() const override;
    UIView* presentedView() const override;

    void layoutSubviews() override;

protected:
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    void updateIndicator();
    void finishHide();

    Mode mode_ = Mode::Indeterminate;
    UIActivityIndicatorView* spinner_ = nullptr;
    QPointer<UIView> customView_;
    UILabel* label_ = nullptr;
    UILabel* details_ = nullptr;
    qreal margin_ = 20;
    qreal xOffset_ = 0;
    qreal yOffset_ = 0;
    qreal opacity_ = 0.8;
    QSizeF minSize_;
    bool square_ = false;
    bool dim_ = false;
    bool removeOnHide_ = false;
    bool showing_ = false;
    QRectF panel_;
    QTimer* hideTimer_ = nullptr;
    CompletionBlock completion_;
    WeakDelegate<ProgressHUDDelegate> delegate_;
};
