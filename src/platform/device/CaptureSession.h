#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <functional>

#include "ui/UIView.h"

class QTimer;
class CaptureSession;

// Shows the session's camera picture, filling the view with aspect-fill.
class CapturePreviewView final : public UIView {
    Q_OBJECT
public:
    explicit CapturePreviewView(CaptureSession* session, const QRectF& frame = {}, QWidget* parent = nullptr);
    ~CapturePreviewView() override;

    CaptureSession* session() const { return session_; }

protected:
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    QPointer<CaptureSession> session_;
};

// Live QR reading over the device's camera (CameraDevice): while running it
// takes a shot at a steady pace and reports the texts of the QR codes inside
// the region of interest, on the main thread. Without a camera it runs
// without pictures and reports nothing.
//
// The region of interest is normalised over the aspect-filled preview of
// `previewSize`, its first axis running down the portrait screen and its
// second across it: (top / height, left / width, height / height,
// width / width). The whole preview by default.
class CaptureSession final : public QObject {
    Q_OBJECT
public:
    using MetadataHandler = std::function<void(const QStringList& texts)>;
    static constexpr int kShotIntervalMs = 100;

    explicit CaptureSession(QObject* parent = nullptr);
    ~CaptureSession() override;

    // True when the device has a camera to read from.
    static bool hasVideoDevice();

    void startRunning();
    void stopRunning();
    bool isRunning() const;

    QRectF rectOfInterest() const { return rectOfInterest_; }
    void setRectOfInterest(const QRectF& normalised) { rectOfInterest_ = normalised; }
    QSizeF previewSize() const { return previewSize_; }
    void setPreviewSize(const QSizeF& size) { previewSize_ = size; }
    // Receives the texts of one shot (never empty) on the main thread.
    void setMetadataHandler(MetadataHandler handler) { handler_ = std::move(handler); }

    // The last picture taken; null before the first.
    QImage lastFrame() const { return lastFrame_; }
    // The part of `picture`, shown aspect-filled in `preview`, that the
    // normalised region covers (picture pixels).
    static QRect pictureRect(const QSize& picture, const QSizeF& preview, const QRectF& normalised);

Q_SIGNALS:
    void frameCaptured();

private:
    void shoot();

    QTimer* timer_ = nullptr;
    QRectF rectOfInterest_{0, 0, 1, 1};
    QSizeF previewSize_;
    MetadataHandler handler_;
    QImage lastFrame_;
};
