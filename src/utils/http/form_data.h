#pragma once
// A multipart form body (the file uploads): text fields and files, sent in the order added.
#include <QString>
#include <vector>

struct FormData {
    struct Part {
        QString name;
        QString value;    // a text field
        QString filePath; // a file field when not empty
        QString fileName; // the file name the backend sees
    };
    std::vector<Part> parts;

    FormData& addField(const QString& name, const QString& value)
    {
        parts.push_back({name, value, QString(), QString()});
        return *this;
    }
    FormData& addFile(const QString& name, const QString& path, const QString& fileName)
    {
        parts.push_back({name, QString(), path, fileName});
        return *this;
    }
};
