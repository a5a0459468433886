#pragma once

#include <QWidget>

// The phone's status bar drawn over the top 20 points of the screen: carrier,
// time, battery and the network activity indicator, dark or light as the
// application's status bar style says. It never takes touches.
class StatusBarView final : public QWidget {
    Q_OBJECT
public:
    explicit StatusBarView(QWidget* parent = nullptr);
    // The time shown; fixed in tests so screenshots stay the same.
    void setFixedTime(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString fixedTime_;
};
