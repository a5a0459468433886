// A name two folders use, and one that stays in this folder.
void save() { NotificationCenter::defaultCenter().post(QStringLiteral("dealSaved")); }
// Posts "dealSaved" (a comment is no use of the name).
void keep() { NotificationCenter::defaultCenter().post(QStringLiteral("draftKept")); }
void listen(QObject* self) { NotificationCenter::defaultCenter().addObserver(self, QStringLiteral("draftKept"), {}); }
