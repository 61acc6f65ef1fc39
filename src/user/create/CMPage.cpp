/*
 * Keeps the model pointer that the derived pages read from.
 */
#include "user/create/CMPage.h"

CMPage::CMPage(CreateMenuModel* model, QWidget* parent) : QWidget(parent), m_model(model) {}
