// The centre under a name of its own, and a file's forwarder of names.
void announce(NotificationCenter& hub) { hub.post(QStringLiteral("hubNews")); }
void post(const char* name) { NotificationCenter::defaultCenter().post(QString::fromLatin1(name)); }
void forward() { post("forwardedNews"); }
void wrapped() { postNotificationName(QStringLiteral("wrappedNews"), QVariant()); }
