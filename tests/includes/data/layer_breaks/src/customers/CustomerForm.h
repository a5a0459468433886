/*
 * Defines CustomerForm as a view controller with nothing added.
 */
#pragma once

class CustomerForm : public UIViewController {
};
