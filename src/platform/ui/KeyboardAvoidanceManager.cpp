/*
 * Creates the shared manager on first use, both switches on.
 */
#include "ui/KeyboardAvoidanceManager.h"

KeyboardAvoidanceManager& KeyboardAvoidanceManager::sharedManager()
{
    static KeyboardAvoidanceManager manager;
    return manager;
}
