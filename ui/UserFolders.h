#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqml.h>

namespace nuvrel {

// QML face of the user's own folders, for the dialogs that start in one:
// screens ask UserFolders.documentsUrl() and get this user's Documents.
class UserFolders : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // The user's documents folder, looked up afresh on each call.
    Q_INVOKABLE QUrl documentsUrl() const;
};

} // namespace nuvrel
