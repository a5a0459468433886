#pragma once

#include "ui/UITextView.h"

#include <QStringList>
#include <functional>

// The chat bar's growing text view. It measures the height its text needs
// whenever the text or its width changes and tells its owner when that
// height changes, so the bar can grow; the text scrolls to its last line
// once the bar stops growing. Main thread.
class UIMessageTextView final : public UITextView {
    Q_OBJECT
public:
    explicit UIMessageTextView(QWidget* parent = nullptr);
    explicit UIMessageTextView(const QRectF& frame, QWidget* parent = nullptr);
    ~UIMessageTextView() override;

    // The last change of the content height.
    double changedHeight = 0;
    // The height the text needs (content height plus the vertical offset).
    double needHeight = 0;
    double prevContentHeight = 0;
    // Set by the first height change; never cleared again.
    bool isHeightChange = false;
    bool isRegKVO = false;
    std::function<void()> onHeightChange;

    void registerForKVO();
    void unregisterFromKVO();
    static QStringList observableKeypaths();
    // The height of the whole text at the current width.
    double contentHeight() const;

    void layoutSubviews() override;

private:
    void setup();
    void contentSizeChanged();

    QMetaObject::Connection observation_;
    double lastWidth_ = -1;
};
