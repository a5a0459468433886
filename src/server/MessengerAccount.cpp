/*
 * Holds the program's single set of messenger hooks, created on first use.
 */
#include "server/MessengerAccount.h"

MessengerAccount& MessengerAccount::shared()
{
    static MessengerAccount account;
    return account;
}
