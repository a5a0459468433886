/*
 * Defines a deal's screen and table cell, both without members.
 */
#pragma once

class DealScreen : public UIViewController {
};

class DealCell : public UITableViewCell {
};
