/*
 * Wraps a backend's request handling so that rows held here join its list replies and change with
 * later requests. Each request reaches the wrapped handler first, and only a reply that reads as
 * success goes further. A list request then gets a body rebuilt with the rows at its end, while a
 * delete or read request changes the held rows and its reply goes back as it came. A later listing
 * therefore shows what those requests did.
 */
#pragma once

// Recent conversation rows no stored message gives (a team's chat, a chat
// with oneself, a row marked with a mention), scripted around the messenger
// model: "im/im_init" lists them after the rows the model derives (their
// unread counted in "allMsgCount" unless muted), "im/delRecently" removes
// one and "im/upnoreadmsg" reads one, as the service would. It takes the
// backend's around (ServiceHost::setAround) for as long as it lives.
#include "ImModel.h"
#include "ServiceHost.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

class ScriptedConversationRows final {
public:
    ScriptedConversationRows(ServiceHost& backend, const ImModel& im) : backend_(backend)
    {
        // The lambda keeps this object's address and a reference to im, so im must live as long as
        // the around is set.
        backend.setAround([this, &im](const RecordedRequest& request, const ServiceHost::Handler& handler) {
            const ServiceReply reply = handler(request);
            const bool listed = request.path == im.path("im/im_init");
            const bool deleted = request.path == im.path("im/delRecently");
            const bool read = request.path == im.path("im/upnoreadmsg");
            if (rows_.isEmpty() || !(listed || deleted || read) || !succeeded(reply))
                return reply;
            if (listed)
                return reply.withBody(withRows(reply.body));
            forRow(request, deleted ? "recentObjId" : "fid", deleted ? "objType" : "ftype", deleted);
            return reply;
        });
    }
    ~ScriptedConversationRows() { backend_.setAround({}); }
    // A copy's destructor would clear the around that still serves the first object.
    ScriptedConversationRows(const ScriptedConversationRows&) = delete;
    ScriptedConversationRows& operator=(const ScriptedConversationRows&) = delete;

    void add(const QJsonObject& row) { rows_.append(row); }
    void clear() { rows_.clear(); }

private:
    static bool succeeded(const ServiceReply& reply)
    {
        // A missing error_code, or a body that is not a JSON object, converts to 0 and so counts
        // as success.
        return QJsonDocument::fromJson(reply.body).object().value(QStringLiteral("error_code")).toVariant().toInt() == 0;
    }
    static bool same(const QJsonObject& row, const QString& id, const QString& type)
    {
        // Both sides are compared as text, so an id of 5 matches "5".
        return row.value(QStringLiteral("id")).toVariant().toString() == id
               && row.value(QStringLiteral("obj_type")).toVariant().toString() == type;
    }
    QByteArray withRows(const QByteArray& body) const
    {
        QJsonObject reply = QJsonDocument::fromJson(body).object();
        QJsonObject data = reply.value(QStringLiteral("data")).toObject();
        QJsonArray list = data.value(QStringLiteral("recentlyList")).toArray();
        qint64 unread = data.value(QStringLiteral("allMsgCount")).toInteger();
        for (const QJsonObject& row : rows_) {
            list.append(row);
            // A row without isNoRemindWin counts as not muted: with allMsgCount 3, an unmuted row
            // with 2 unread and a muted one with 4 give 5.
            if (row.value(QStringLiteral("isNoRemindWin")).toVariant().toInt() == 0)
                unread += row.value(QStringLiteral("newMsgCount")).toVariant().toLongLong();
        }
        data.insert(QStringLiteral("recentlyList"), list);
        data.insert(QStringLiteral("allMsgCount"), unread);
        reply.insert(QStringLiteral("data"), data);
        return QJsonDocument(reply).toJson(QJsonDocument::Compact);
    }
    void forRow(const RecordedRequest& request, const char* idField, const char* typeField, bool remove)
    {
        const QString id = request.field(QLatin1String(idField)).value_or(QString());
        const QString type = request.field(QLatin1String(typeField)).value_or(QString());
        // Going backwards keeps the indexes still to visit valid after removeAt, and duplicates of
        // a row are all handled.
        for (qsizetype i = rows_.size() - 1; i >= 0; --i) {
            if (!same(rows_.at(i), id, type))
                continue;
            if (remove)
                rows_.removeAt(i);
            else
                rows_[i].insert(QStringLiteral("newMsgCount"), 0);
        }
    }

    ServiceHost& backend_;
    QList<QJsonObject> rows_;
};
