#pragma once

#include <QTextEdit>
#include <QVariant>

// A rich-text memo. It keeps Qt's rich text (HTML) once the clerk has written in it; a text
// stored without markup (older rows, imports) is shown as it is, line breaks included, and is
// only rewritten when edited.
class RichTextEdit : public QTextEdit {
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY edited USER true)
public:
    explicit RichTextEdit(QWidget *parent = nullptr);

    // The document as HTML, or a null QVariant when it holds no text.
    QVariant value() const;
    void setValue(const QVariant &v);

signals:
    void edited();

private:
    bool m_setting = false;
    bool m_changed = false; // edited since the value was set
    QString m_shown;
};
