/*
 * Declares one empty class, with no members and no includes.
 */
#pragma once

class Cache {
};
