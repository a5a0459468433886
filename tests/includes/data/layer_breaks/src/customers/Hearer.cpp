// Hears what the deals announce: through a pointer to the centre, the
// briefing wrapper and a forwarding lambda.
void hear(QObject* self, NotificationCenter* desk)
{
    desk->addObserver(self, QStringLiteral("hubNews"), {});
    NSNotificationCenterBriefingExtension::addObserver(self, {}, QStringLiteral("wrappedNews"));
    const auto observe = [self](const char* notice) {
        NotificationCenter::defaultCenter().addObserver(self, QString::fromLatin1(notice), {});
    };
    observe("forwardedNews");
}
