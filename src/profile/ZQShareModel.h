#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// One share to a chat service: the link, its texts, the target (share type:
// 0 none, 1 a QQ chat, 2 QZone, 3 Weibo, 4 a WeChat chat, 5 WeChat Moments),
// the thumbnail WeChat and Weibo show and WeChat's media tag.
struct ZQShareModel {
    // Only the first address is used, as QQ's preview.
    QStringList arrayImageUrlString;
    QString title;
    QString desc;
    QString content;
    qint64 shareContentType = 1;
    qint64 shareType = 0;
    QImage thumbImage;
    QString tagName;

    static ZQShareModel init() { return initWithContent(QString(), {}, QString(), QString(), 1); }
    static ZQShareModel initWithContent(const QString& content, const QStringList& arrayImageUrl,
                                        const QString& title, const QString& desc, qint64 contentType)
    {
        ZQShareModel model;
        model.content = content;
        model.arrayImageUrlString = arrayImageUrl;
        model.title = title;
        model.desc = desc;
        model.shareContentType = contentType;
        return model;
    }
};

// What the facade hands a share to.
class ZQShareHandler {
public:
    virtual ~ZQShareHandler() = default;
    virtual void shareWithModel(const ZQShareModel& model) = 0;
};
