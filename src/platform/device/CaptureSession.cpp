/*
 * Takes a picture at a fixed interval, shows it in a preview and looks for codes in the part the
 * user aims at. shoot() stores the frame, announces it so that the preview redraws, then decodes
 * the window and passes the texts found to the handler. Preview and decoding both use
 * pictureRect(), so they agree on which part of the picture is visible.
 */
#include "device/CaptureSession.h"

#include "device/CameraDevice.h"
#include "device/CompanyQrDecoder.h"

#include <QPainter>
#include <QTimer>

CapturePreviewView::CapturePreviewView(CaptureSession* session, const QRectF& frame, QWidget* parent)
    : UIView(frame, parent), session_(session)
{
    setBackgroundColor(Qt::black);
    if (session)
        connect(session, &CaptureSession::frameCaptured, this, [this] { setNeedsDisplay(); });
}

CapturePreviewView::~CapturePreviewView() = default;

void CapturePreviewView::drawRect(QPainter& painter, const QRectF& rect)
{
    UIView::drawRect(painter, rect);
    if (!session_)
        return;
    const QImage frame = session_->lastFrame();
    if (frame.isNull())
        return;
    const QSizeF size = bounds().size();
    // The unit rectangle stands for the whole view, so this is the part of the picture left after
    // cropping, and drawing it does not distort it.
    const QRect source = CaptureSession::pictureRect(frame.size(), size, QRectF(0, 0, 1, 1));
    painter.drawImage(QRectF(QPointF(0, 0), size), frame, source);
}

CaptureSession::CaptureSession(QObject* parent) : QObject(parent), timer_(new QTimer(this))
{
    timer_->setInterval(kShotIntervalMs);
    connect(timer_, &QTimer::timeout, this, &CaptureSession::shoot);
}

CaptureSession::~CaptureSession() = default;

bool CaptureSession::hasVideoDevice() { return CameraDevice::isAvailable(); }

void CaptureSession::startRunning()
{
    if (timer_->isActive())
        return;
    timer_->start();
    // The first shot follows on the next turn, as the camera's first frame would.
    QTimer::singleShot(0, this, [this] {
        // The session may have been stopped before this turn came.
        if (isRunning())
            shoot();
    });
}

void CaptureSession::stopRunning() { timer_->stop(); }

bool CaptureSession::isRunning() const { return timer_->isActive(); }

QRect CaptureSession::pictureRect(const QSize& picture, const QSizeF& preview, const QRectF& normalised)
{
    if (picture.isEmpty())
        return {};
    // Without a preview size the picture serves as its own view, which gives a scale of 1 and no
    // offset.
    const QSizeF view = preview.isEmpty() ? QSizeF(picture) : preview;
    // Aspect-fill: the picture is scaled to cover the view and centred.
    const double scale = qMax(view.width() / picture.width(), view.height() / picture.height());
    // For a 400x300 picture in a 200x300 view the scale is 1 and offsetX is -100. The unit
    // rectangle then gives x 100, y 0, 200 wide and 300 high.
    const double offsetX = (view.width() - picture.width() * scale) / 2;
    const double offsetY = (view.height() - picture.height() * scale) / 2;
    // The axes are swapped: normalised x runs down the view and y across it. In a 200x300 view, x
    // 0.1 and y 0.2 become the point (40, 30).
    const QRectF onScreen(normalised.y() * view.width(), normalised.x() * view.height(),
                          normalised.height() * view.width(), normalised.width() * view.height());
    const QRectF inPicture((onScreen.x() - offsetX) / scale, (onScreen.y() - offsetY) / scale,
                           onScreen.width() / scale, onScreen.height() / scale);
    const QRect rounded(qRound(inPicture.x()), qRound(inPicture.y()), qRound(inPicture.width()),
                        qRound(inPicture.height()));
    return rounded.intersected(QRect(QPoint(0, 0), picture));
}

void CaptureSession::shoot()
{
    const QImage picture = CameraDevice::takePicture();
    if (picture.isNull())
        return;
    // Stored before the signal, because the preview fetches the frame through lastFrame() when it
    // redraws.
    lastFrame_ = picture;
    Q_EMIT frameCaptured();
    const QRect window = pictureRect(picture.size(), previewSize_, rectOfInterest_);
    // An empty window skips only the decoding; the preview already has its frame.
    if (window.isEmpty())
        return;
    const QStringList texts = CompanyQrDecoder::decode(picture.copy(window));
    if (texts.isEmpty() || !handler_)
        return;
    handler_(texts);
}
