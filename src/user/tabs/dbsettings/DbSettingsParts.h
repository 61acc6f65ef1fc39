#pragma once

class QString;
class QVBoxLayout;
class QWidget;

// What the database Settings tab's sections share.
struct DbSettingsParts {
    // A title over a line of explanation, 2 px apart.
    static QVBoxLayout* titled(const QString& title, const QString& sub, QWidget* parent);
};
