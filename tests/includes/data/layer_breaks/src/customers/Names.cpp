// Whether the screen under the form is a "DealScreen" (this comment is no code).
bool isDealScreen(const QObject* screen)
{
    return qstrcmp(screen->metaObject()->className(), "DealScreen") == 0;
}

bool isOwnOrCell(const QObject* screen)
{
    const char* name = screen->metaObject()->className();
    return qstrcmp(name, "CustomerForm") == 0 || qstrcmp(name, "DealCell") == 0;
}
