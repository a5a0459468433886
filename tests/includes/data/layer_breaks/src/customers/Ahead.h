/*
 * Declares four types by name alone, without including their headers.
 */
#pragma once

class DealScreen;
class CustomerForm;
struct Record;
class QWidget;
