// The journal of the demo data set: what the user changed, kept in the
// state file and replayed onto the data set at the next start. It keeps
// what changed the company: the accepted requests that write (a refused
// one changed nothing, and a read changes nothing), each with the time it
// arrived at; the account platform's own changes as the platform reports
// them (a registered account, a bound number, a new password as a salted
// hash only), never the code requests and checks that led to them; the
// listings of notices that made notices read (who listed which page of
// which box: what they showed is read from then on); the sessions handed
// out, the pushed welcome, each finished call (who called whom, by member
// or number, when and how long), and, first, when the data set was first
// laid down and its version. It keeps acts, never what a reply derived
// from them (names, pictures, the notices a page showed): those are
// derived again when the replayed acts are answered.
//
// A line is written whole, with its line end, in one write straight to the
// file, before the request it keeps is answered: a write whose line cannot be
// written (a full disk, a file-size limit) is refused with the services'
// error for a failed save and changes nothing, and what was written of the
// line is cut off again, so the journal always ends with a whole line. A
// crash can still cut the last one short or leave a tail of NULs: the lines
// before the first damaged one are replayed; that line and the rest are set
// aside (crm_demo_service.cpp) and the journal goes on after them.
#include "DemoJournal.h"
#include "DemoBreaks.h"
#include "DemoCalendar.h"
#include "DemoCalls.h"
#include "DemoMessenger.h"

#include "CrmModel.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

QString text(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

// Whether a request only reads. The services name each operation: what
// gets, lists, searches, counts, sums up, asks whether or analyses, the
// messenger's lists of users, the summaries and portraits, the opening of a
// chat window and the reading of a card change nothing; every other
// operation is kept (a write of a name not known here is kept, not lost).
bool onlyReads(const RecordedRequest& request)
{
    if (request.method == "GET" || request.method == "HEAD")
        return true;
    // Calling or texting a contact from its card is only noted by the
    // service: the answer is the same whatever it was, and nothing stays.
    if (request.path == QLatin1String(CrmModel::kContactCallPath) || request.path == QLatin1String(CrmModel::kContactTextPath))
        return true;
    if (demoBreak(DemoBreak::CommentNotKept) && request.path == QLatin1String(CrmModel::kRecordCommentPath))
        return true;
    static const QRegularExpression read(QStringLiteral(
        "^(get|list|search|query|count|sum|can|is)([A-Z_].*)?$|^user\\w*(List|Members)\\w*$|List$|Analysis$"
        "|^(summary|profile|im_init|initwin|BCR_VCF2)$"));
    const QString operation = request.path.section(QLatin1Char('/'), -1);
    return read.match(operation).hasMatch();
}

// The commands of a running call. A call lives only as long as the service
// runs; what is kept of it is its record, journalled when it ends with its
// own times. Replayed, these commands would ring the people again and
// remake the record as if the call had happened at the start.
bool isCallCommand(const ImModel& im, const QString& path)
{
    for (const char* command : {"talk/talk", "talk/reDial", "talk/addTalkUsers", "talk/deleteTalkUsers", "talk/closeTalk"})
        if (path == im.path(command))
            return true;
    return false;
}

void say(const QString& line)
{
    std::fprintf(stderr, "crm-demo-service: %s\n", qPrintable(line));
    std::fflush(stderr);
}

// The services' code for a refused operation, and what the client shows of a
// write the service could not keep.
constexpr int kSaveFailedCode = 50000;
const QString kSaveFailedText = QStringLiteral("保存失败，请稍后重试");

// A 2xx reply whose "error_code", when it has one, is 0.
bool accepted(const ServiceReply& reply)
{
    if (reply.status < 200 || reply.status > 299)
        return false;
    const QJsonDocument document = QJsonDocument::fromJson(reply.body);
    const QJsonValue code = document.object().value(QStringLiteral("error_code"));
    return !document.isObject() || code.isUndefined() || code.toVariant().toInt() == 0;
}

RecordedRequest requestFromLine(const QJsonObject& line)
{
    RecordedRequest request;
    request.method = line.value(QStringLiteral("method")).toString().toLatin1();
    request.target = line.value(QStringLiteral("target")).toString().toUtf8();
    for (const QJsonValue& header : line.value(QStringLiteral("headers")).toArray())
        request.headers.append({header.toArray().at(0).toString().toUtf8(), header.toArray().at(1).toString().toUtf8()});
    request.body = QByteArray::fromBase64(line.value(QStringLiteral("body")).toString().toLatin1());
    const qsizetype mark = request.target.indexOf('?');
    request.path = QUrl::fromPercentEncoding(mark < 0 ? request.target : request.target.left(mark));
    if (mark >= 0)
        request.query = QUrlQuery(QString::fromUtf8(request.target.mid(mark + 1)));
    // It writes what it wrote with the time it first arrived at.
    if (const qint64 time = line.value(QStringLiteral("time")).toInteger(); time > 0)
        request.receivedAt = QDateTime::fromSecsSinceEpoch(time);
    return request;
}

constexpr int kHashRounds = 100000;

QByteArray passwordHash(const QString& password, const QByteArray& salt)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, kHashRounds, 32);
}

// The form without its "password" value (the field stays, empty, so the
// request still reads as the same kind of request when it is replayed).
QByteArray formWithoutPassword(const RecordedRequest& request)
{
    QUrlQuery form;
    for (const auto& [name, value] : request.formFields())
        form.addQueryItem(name, name == QLatin1String("password") ? QString() : value);
    return form.query(QUrl::FullyEncoded).toUtf8();
}

const QStringList kLineKinds{QStringLiteral("token"),    QStringLiteral("request"), QStringLiteral("welcome"),
                             QStringLiteral("password"), QStringLiteral("call"),    QStringLiteral("laid"),
                             QStringLiteral("platform"), QStringLiteral("read")};

// The longest line the journal writes: a request with the largest body the
// demo takes (16 MiB), in Base64, with its head. A longer one is damage,
// and no more of it than this is held.
constexpr qsizetype kMaxLineBytes = 32 * 1024 * 1024;

// The next line of `file` with its line end ("\n"; none for a last line cut
// short); of a line longer than kMaxLineBytes, only its first bytes past it.
QByteArray nextLine(QFile& file)
{
    QByteArray line;
    char piece[64 * 1024];
    while (!line.endsWith('\n') && line.size() <= kMaxLineBytes) {
        const qint64 read = file.readLine(piece, qint64(sizeof piece));
        if (read <= 0)
            break;
        line.append(piece, qsizetype(read));
    }
    return line;
}

struct Line {
    int number = 0;    // from 1
    qint64 end = 0;    // the byte after it
    QJsonObject entry; // {} for a blank line
    QString damage;    // what is wrong with it ("" when it is whole and known)
};

// What is wrong with `raw` as a line of the journal ("" when nothing); `entry` gets its object.
QString damageOf(const QByteArray& raw, QJsonObject* entry)
{
    if (raw.size() > kMaxLineBytes)
        return QStringLiteral("过长");
    if (!raw.endsWith('\n'))
        return QStringLiteral("不完整");
    if (raw.contains('\0'))
        return QStringLiteral("含有空字节");
    const QJsonDocument document = QJsonDocument::fromJson(raw);
    *entry = document.object();
    if (!document.isObject() || !kLineKinds.contains(entry->value(QStringLiteral("kind")).toString()))
        return QStringLiteral("不是可识别的记录");
    return {};
}

// Reads the state file a line at a time, so that a long one is never held
// whole: `each` gets every line (a blank one too) and stops the reading by
// returning false; it stops by itself after a damaged line, or at `upTo`
// bytes (-1: the end). "" when it could be read, else why not.
template <class Each>
QString eachLine(const QString& path, qint64 upTo, Each each)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    Line line;
    while (!file.atEnd() && (upTo < 0 || line.end < upTo)) {
        const QByteArray raw = nextLine(file);
        ++line.number;
        line.end = file.pos();
        line.entry = {};
        line.damage = raw.trimmed().isEmpty() && raw.endsWith('\n') ? QString() : damageOf(raw, &line.entry);
        if (!each(std::as_const(line)) || !line.damage.isEmpty())
            break;
    }
    return {};
}

} // namespace

DemoJournal::DemoJournal(DemoCalendar& calendar, AccountPlatformModel& platform, ImModel& im, CrmNoticeModel& notices,
                         DemoCalls& calls, DemoMessenger& messenger)
    : calendar_(calendar), platform_(platform), im_(im), notices_(notices), calls_(calls), messenger_(messenger)
{
}

DemoJournal::StateCheck DemoJournal::readState(const QString& path)
{
    StateCheck check;
    qint64 laid = 0;
    qint64 whole = 0;
    bool first = true;
    const QString error = eachLine(path, -1, [&](const Line& line) {
        if (!line.damage.isEmpty()) {
            check.wholeBytes = whole;
            check.damagedLine = line.number;
            check.damage = line.damage;
            return false;
        }
        whole = line.end;
        if (line.entry.isEmpty())
            return true;
        // The first line names the data set's version and when it was laid
        // down: the acts of another version would be replayed onto a data
        // set they were not made on.
        if (first) {
            first = false;
            const QJsonValue version = line.entry.value(QStringLiteral("version"));
            if (text(line.entry, "kind") != QLatin1String("laid") || version.toInt() != kVersion) {
                check.otherVersion = true;
                check.unusable = QStringLiteral("其数据版本为 %1，本服务的演示数据版本为 %2")
                                     .arg(version.isDouble() ? QString::number(version.toInt()) : QStringLiteral("旧版"))
                                     .arg(kVersion);
                return false;
            }
            laid = line.entry.value(QStringLiteral("time")).toInteger();
        }
        return true;
    });
    if (!error.isEmpty())
        check.unusable = error;
    if (!check.unusable.isEmpty())
        return StateCheck{check.unusable, check.otherVersion};
    wholeStateBytes_ = check.wholeBytes;
    if (laid > 0) {
        calendar_.setLaidDownAt(laid);
        laidDownKept_ = true;
    }
    return check;
}

QString DemoJournal::replay(const QString& path, ServiceHost& backend)
{
    const QString error = eachLine(path, wholeStateBytes_, [&](const Line& whole) {
        if (!whole.damage.isEmpty())
            return false;
        const QJsonObject& line = whole.entry;
        const QString kind = line.value(QStringLiteral("kind")).toString();
        if (kind == QLatin1String("token")) {
            platform_.adoptToken(text(line, "token"), text(line, "phone"));
            keptTokens_.insert(text(line, "phone"), text(line, "token"));
        } else if (kind == QLatin1String("welcome")) {
            messenger_.welcome(backend, line.value(QStringLiteral("time")).toInteger(), false);
        } else if (kind == QLatin1String("password")) {
            // A reset ended the sessions handed out before it.
            applyPasswordLine(text(line, "phone"), line);
            platform_.endSessions(text(line, "phone"));
        } else if (kind == QLatin1String("platform")) {
            const QJsonObject change = line.value(QStringLiteral("change")).toObject();
            if (platform_.applyChange(change) && text(change, "change") == QLatin1String("user"))
                applyPasswordLine(text(change, "phone"), line);
        } else if (kind == QLatin1String("read")) {
            // A listing kept before listings kept their time is taken as of now.
            QDateTime at = QDateTime::fromString(text(line, "at"), Qt::ISODate);
            if (!at.isValid())
                at = ServiceHost::now();
            notices_.markListed(text(line, "member"), text(line, "box"), line.value(QStringLiteral("page")).toInt(),
                                line.value(QStringLiteral("rows")).toInt(), at);
        } else if (kind == QLatin1String("call")) {
            calls_.keepCall(line);
        } else if (kind == QLatin1String("request")) {
            // Neither reads nor the account platform's requests (whose codes
            // are drawn anew at every start) are kept; one is not replayed
            // should a line name one all the same.
            const RecordedRequest request = requestFromLine(line);
            if (platform_.handlerOf(request.path) || isCallCommand(im_, request.path) || onlyReads(request))
                return true;
            // A message keeps the time it was sent at.
            im_.setSendTime(line.value(QStringLiteral("time")).toInteger());
            backend.apply(request);
            im_.setSendTime(0);
        }
        return true;
    });
    backend.clearLog();
    return error;
}

QString DemoJournal::open(const QString& path, ServiceHost& backend)
{
    // It holds the sessions handed out: readable by the user only, from the
    // moment it exists.
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    journal_.setFileName(path);
    // Unbuffered: a line is in the file when write() returns, or it failed
    // there; no unwritten rest is kept back to be written before the next one.
    if (!journal_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered, ownerOnly))
        return QStringLiteral("无法写入状态文件 %1: %2").arg(path, journal_.errorString());
    journal_.setPermissions(ownerOnly);
    journalBytes_ = journal_.size();
    if (!laidDownKept_) {
        // Without its first line no later one could be replayed.
        if (!write({{"kind", "laid"}, {"version", kVersion}, {"time", calendar_.laidDownAt()}}))
            return QStringLiteral("无法写入状态文件 %1").arg(path);
        laidDownKept_ = true;
    }
    // The platform's changes are reported as it makes them, for accepted
    // requests only; its requests themselves are not kept.
    platform_.setChangeListener([this](const QJsonObject& change) { notePlatformChange(change); });
    // A listing of notices reads what it shows: the listing is kept (who
    // listed which page of which box), never what it showed; its replay
    // marks the same notices read, as the model's rule gives them.
    notices_.setOnShown([this](const QString& member, const QString& box, int page, int rows, const QDateTime& at) {
        write({{"kind", "read"},
               {"member", member},
               {"box", box},
               {"page", page},
               {"rows", rows},
               {"at", at.toString(Qt::ISODate)}});
    });
    backend.setAround([this](const RecordedRequest& request, const ServiceHost::Handler& handler) {
        return answerKept(request, handler);
    });
    return {};
}

ServiceHost::Reply DemoJournal::answerKept(const RecordedRequest& request,
                                           const ServiceHost::Handler& handler)
{
    const qint64 failures = journalFailures_;
    const qint64 before = journalBytes_;
    // A write is kept before it is made: one that cannot be kept is refused
    // and changes nothing.
    const QJsonObject line = requestLine(request);
    if (!line.isEmpty() && !write(line))
        return saveFailed(request);
    const qint64 lineEnd = journalBytes_;
    const ServiceHost::Reply reply = handler(request);
    if (!accepted(reply)) {
        // A refused request changed nothing: its line is taken back (unless
        // a line written while it was answered follows it).
        if (!line.isEmpty() && journalBytes_ == lineEnd)
            cutJournal(before);
        return reply;
    }
    noteToken();
    // What the request changed besides its own line (the account platform's
    // changes, a session handed out) must be kept too; a read whose notices
    // could not be kept as read is still answered.
    if (journalFailures_ == failures || onlyReads(request))
        return reply;
    return saveFailed(request);
}

ServiceHost::Reply DemoJournal::saveFailed(const RecordedRequest& request) const
{
    say(QStringLiteral("%1 %2 未能保存，已答复“%3”")
            .arg(QString::fromLatin1(request.method), request.path, kSaveFailedText));
    if (platform_.handlerOf(request.path))
        return ServiceHost::accountReply(kSaveFailedCode, kSaveFailedText);
    if (im_.serves(request.path))
        return ServiceHost::imReply(kSaveFailedCode, kSaveFailedText);
    return ServiceHost::crmEnvelope(kSaveFailedCode, kSaveFailedText);
}

bool DemoJournal::cutJournal(qint64 bytes)
{
    if (!journal_.resize(bytes))
        return false;
    journalBytes_ = bytes;
    return true;
}

bool DemoJournal::write(const QJsonObject& line)
{
    if (!journal_.isOpen())
        return true;
    // What an earlier failure could not cut off is cut first: a line written
    // after a part of one would be read as one damaged line with it.
    if (journal_.size() != journalBytes_ && !journal_.resize(journalBytes_)) {
        ++journalFailures_;
        say(QStringLiteral("状态文件 %1 末尾有残缺的一行且无法截去（%2）：本条记录未保存")
                .arg(journal_.fileName(), journal_.errorString()));
        journal_.unsetError();
        return false;
    }
    const QByteArray bytes = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    errno = 0;
    if (journal_.write(bytes) == bytes.size()) {
        journalBytes_ += bytes.size();
        return true;
    }
    const QString why =
        errno != 0 ? QString::fromLocal8Bit(std::strerror(errno)) : journal_.errorString();
    journal_.unsetError();
    ++journalFailures_;
    // Nothing of the line stays; should the cut fail, the next line cuts first.
    const bool cut = cutJournal(journalBytes_);
    journal_.unsetError();
    say(QStringLiteral("无法写入状态文件 %1（%2）：本条记录未保存%3")
            .arg(journal_.fileName(), why,
                 cut ? QString() : QStringLiteral("，写入的残缺部分暂时无法截去")));
    return false;
}

void DemoJournal::noteToken()
{
    // The session of every account, the registered ones too.
    for (const QString& phone : platform_.phones()) {
        const QString token = platform_.tokenOf(phone);
        if (token.isEmpty() || token == keptTokens_.value(phone) || !platform_.isTokenActive(token)
            || platform_.isTokenPending(token))
            continue;
        keptTokens_.insert(phone, token);
        write({{"kind", "token"}, {"token", token}, {"phone", phone}});
    }
}

QJsonObject DemoJournal::requestLine(const RecordedRequest& request) const
{
    // The account platform reports what its requests change
    // (notePlatformChange); the requests themselves depend on codes that
    // are drawn anew at every start.
    if (platform_.handlerOf(request.path) || isCallCommand(im_, request.path) || onlyReads(request))
        return {};
    QByteArray body = request.body;
    if (request.field(QStringLiteral("password"))) {
        // Only a url-encoded form can be kept without it; another body
        // carrying a password is not kept.
        if (request.mediaType() != "application/x-www-form-urlencoded")
            return {};
        body = formWithoutPassword(request);
    }
    QJsonArray headers;
    for (const auto& [name, value] : request.headers)
        headers.append(QJsonArray{QString::fromUtf8(name), QString::fromUtf8(value)});
    return {{"kind", "request"},
            {"time", request.time().toSecsSinceEpoch()},
            {"method", QString::fromLatin1(request.method)},
            {"target", QString::fromUtf8(request.target)},
            {"headers", headers},
            {"body", QString::fromLatin1(body.toBase64())}};
}

void DemoJournal::notePlatformChange(const QJsonObject& change)
{
    QJsonObject kept = change;
    const QJsonValue password = kept.take(QStringLiteral("password"));
    if (text(change, "change") == QLatin1String("password")) {
        QJsonObject line = passwordLine(password.toString());
        line.insert(QStringLiteral("kind"), QStringLiteral("password"));
        line.insert(QStringLiteral("phone"), text(change, "phone"));
        write(line);
        return;
    }
    QJsonObject line{{"kind", "platform"}, {"change", kept}};
    if (!password.isUndefined()) {
        const QJsonObject hash = passwordLine(password.toString());
        for (auto it = hash.begin(); it != hash.end(); ++it)
            line.insert(it.key(), it.value());
    }
    write(line);
}

QJsonObject DemoJournal::passwordLine(const QString& password)
{
    std::array<quint32, 4> words;
    QRandomGenerator::system()->generate(words.begin(), words.end());
    const QByteArray salt(reinterpret_cast<const char*>(words.data()), qsizetype(sizeof(words)));
    return {{"salt", QString::fromLatin1(salt.toBase64())},
            {"hash", QString::fromLatin1(passwordHash(password, salt).toBase64())}};
}

void DemoJournal::applyPasswordLine(const QString& phone, const QJsonObject& line)
{
    if (!platform_.hasUser(phone))
        return;
    const QByteArray salt = QByteArray::fromBase64(text(line, "salt").toLatin1());
    const QByteArray hash = QByteArray::fromBase64(text(line, "hash").toLatin1());
    AccountPlatformModel::User& user = platform_.user(phone);
    user.password.clear();
    // A line without its hash lets no password in.
    user.passwordMatches = [salt, hash](const QString& given) {
        return !hash.isEmpty() && passwordHash(given, salt) == hash;
    };
}
