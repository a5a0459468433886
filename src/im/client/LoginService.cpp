#include "im/client/LoginService.h"

#include "foundation/Keychain.h"
#include "foundation/UserDefaults.h"
#include "server/ZQDBTool.h"

void LoginService::logoutAccount()
{
    UserDefaults& defaults = UserDefaults::standard();
    const QString userName = defaults.stringForKey(QString::fromLatin1(kAccountKey));

    Keychain& keychain = Keychain::shared();
    for (const char* service : {kPasswordService, kSpaceService, kTokenService})
        keychain.removeItem(QString::fromLatin1(service), userName);

    defaults.removeObjectForKey(QString::fromLatin1(kAccountSaveKey));
    defaults.removeObjectForKey(QString::fromLatin1(kProfileSaveKey));
    ZQDBTool::deleteDB();
    defaults.synchronize();
    // TODO: clear the application delegate's profileModel and userModel here
    // once the delegate holds the messenger's records.
}
