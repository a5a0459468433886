// A name built at run time is flagged; a literal or a constant passes.
constexpr const char* kKeptNews = "keptNews";
void built(const QString& place)
{
    NotificationCenter& desk = NotificationCenter::defaultCenter();
    desk.post(QStringLiteral("add%1News").arg(place));
    desk.post(QString::fromLatin1(kKeptNews));
    desk.addObserver(nullptr, QStringLiteral("keptNews"), {});
}
