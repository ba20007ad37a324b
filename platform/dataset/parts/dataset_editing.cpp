#include "platform/dataset/dataset.h"

#include "platform/dataset/views/change_notice.h"

#include "platform/dataset/parts/dataset_private.h"

#include "platform/dataset/statements/held_writes.h"
#include "platform/dataset/statements/sql_literal.h"
#include "platform/dataset/statements/statement.h"

#include <QSqlDatabase>

#include <utility>

using namespace DatasetSql;
using namespace DatasetInternal;

// ---------------------------------------------------------------------------------------------
// DatasetPrivate: editing

bool DatasetPrivate::checkBrowseMode()
{
    // A detail's pending row belongs to this row: it is posted before this dataset moves or re-reads,
    // and when it is refused this dataset stays where it is, so the refusal reaches the caller.
    for (const QPointer<Dataset> &det : links.details()) {
        if (!det || !det->d->active || det->d->queryMode)
            continue;
        if (!det->d->checkBrowseMode()) {
            lastError = det->d->lastError;
            return false;
        }
    }
    if (edit.state != Dataset::State::Edit && edit.state != Dataset::State::Insert)
        return true;
    edit.inputError = {};
    emit q->aboutToPost();
    if (edit.anyModified() || !edit.inputError.ok())
        return q->post().ok();
    q->cancel();
    return true;
}

DbError DatasetPrivate::fail(const DbError &e)
{
    lastError = e;
    return e;
}

DbError DatasetPrivate::postError(const DbError &given)
{
    // The server names the column ("HoraDe"); the clerk knows the field by its caption ("Entrada").
    DbError e = given;
    if (!e.field.isEmpty() && labels.contains(e.field.toLower()))
        e.message.replace(QLatin1Char('"') + e.field + QLatin1Char('"'), QLatin1Char('"') + labelOf(e.field) + QLatin1Char('"'));
    lastError = e;
    if (q->onPostError)
        q->onPostError(*q, e);
    lastError = e;
    return e;
}

QVariant DatasetPrivate::valueOf(int index)
{
    if (index < 0 || index >= curRow.v.size())
        return QVariant();
    if (lookupsHeld && fields[index].kind == FieldKind::Lookup)
        takeHeldLookups();
    if (!curRow.blobsLoaded && blobStored.contains(index)) {
        loadBlobs(&curRow);
        if (edit.state == Dataset::State::Browse)
            updateCachedRow(cur, curRow);
    }
    // Read without detaching: the row is shared with the cached page and the edit buffer.
    return curRow.v.at(index);
}

bool DatasetPrivate::sameSortValues(const DatasetRow &a, const DatasetRow &b) const
{
    for (const SortKey &k : sort)
        if (!identical(a.v.value(k.field), b.v.value(k.field)))
            return false;
    return true;
}

bool DatasetPrivate::setFieldValue(int index, const QVariant &value)
{
    if (!active || index < 0 || index >= fields.size()) {
        lastError = DbError::make(DbError::Kind::NotEditable, QStringLiteral("Campo inexistente ou tabela fechada."));
        return false;
    }
    const FieldInfo &f = fields[index];
    if (f.readOnly || queryMode) {
        lastError = DbError::make(DbError::Kind::NotEditable,
                                  QStringLiteral("O campo \"%1\" não pode ser alterado.").arg(f.name), f.name);
        return false;
    }
    QVariant v;
    if (!convert(value, f.type, &v)) {
        lastError = DbError::make(DbError::Kind::InvalidValue,
                                  QStringLiteral("Valor inválido para o campo \"%1\": \"%2\".").arg(f.name, value.toString()),
                                  f.name);
        return false;
    }
    if (edit.state != Dataset::State::Edit && edit.state != Dataset::State::Insert) {
        if (!q->edit().ok())
            return false;
    }
    if (identical(curRow.v.at(index), v))
        return true;
    curRow.v[index] = v;
    edit.markModified(index);
    if (q->onReadAhead && !edit.readAheadAsked && HeldWrites::on(connection)) {
        edit.readAheadAsked = true;
        q->onReadAhead(*q);
    }
    emit q->fieldChanged(index);
    const auto handler = changeHandlers.constFind(f.name.toLower());
    if (handler != changeHandlers.constEnd() && handler.value())
        handler.value()(Field(q, index));

    // Lookups keyed by this field and the calculated fields follow the typed value.
    recalculateEdited(index);
    if (knownDisplayRow() >= 0)
        emit q->displayRowChanged(knownDisplayRow());
    if (!links.details().isEmpty())
        links.notifyDetails(false);
    return true;
}

void DatasetPrivate::recalculateEdited(int changedField)
{
    if (!lookupDefs.isEmpty() || !calcDefs.isEmpty()) {
        const DatasetRow before = curRow;
        if (!lookupDefs.isEmpty() && calcDepth == 0 && changedField >= 0) {
            ++calcDepth;
            computeLookups({&curRow}, changedField);
            --calcDepth;
        }
        if (!calcDefs.isEmpty() && calcDepth == 0) {
            // Only the calculated part: the lookups were done above.
            ++calcDepth;
            for (int i = int(fields.size()) - int(calcDefs.size()); i < fields.size(); ++i)
                curRow.v[i] = QVariant();
            if (q->onCalcFields) {
                CalcRow row(q, &curRow.v);
                q->onCalcFields(row);
            }
            if (q->onCalcFieldsBatch) {
                CalcBatch batch;
                batch.m_rows.push_back(CalcRow(q, &curRow.v));
                q->onCalcFieldsBatch(*q, batch);
            }
            --calcDepth;
        }
        takeHeldLookups(); // when no statement of the calculated fields took it along
        for (int i = storedCount; i < fields.size(); ++i)
            if (!identical(before.v.at(i), curRow.v.at(i)))
                emit q->fieldChanged(i);
    }
}

const Column *DatasetPrivate::columnOf(int field) const
{
    const int c = field >= 0 && field < storedCount ? info.columnIndex(fields[field].name) : -1;
    return c >= 0 ? &info.columns[c] : nullptr;
}

bool DatasetPrivate::heldUpdate(const QString &text, const QVariantList &values)
{
    HeldWrites *held = HeldWrites::on(connection);
    if (!held || !held->holdsPosts() || !held->error().ok() || held->holdsReads())
        return false;
    const QSqlDatabase database = db();
    QString literal;
    if (!database.isOpen() || !withLiterals(*database.driver(), text, values, &literal))
        return false;
    // No row written (gone, or a column written changed since it was read; or written with the
    // values it holds already) refuses the block: the action is sent again one by one, and the
    // post then tells which it was.
    countStatement();
    held->hold(literal + QStringLiteral(";\nIF ROW_COUNT() = 0 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                                        "'O registro foi alterado ou excluído por outro usuário.'; END IF"),
               {info.name});
    return true;
}

DbError DatasetPrivate::update(const QVector<int> &written)
{
    for (int attempt = 0;; ++attempt) {
        QStringList sets;
        QVariantList values;
        for (int i : written) {
            sets << quote(fields[i].name) + QStringLiteral(" = ?");
            values << curRow.v.at(i);
        }
        QString where = identityWhere(edit.origRow, &values);
        // Each column written must still hold what this row read, or another user's change to it
        // would be overwritten unseen; columns this post leaves alone merge as they are.
        for (int i : written) {
            if (blobStored.contains(i) && !edit.origRow.blobsLoaded)
                continue;
            where += QStringLiteral(" AND ") + quote(fields[i].name) + QStringLiteral(" <=> ?");
            values << edit.origRow.v.at(i);
        }
        const QString text = QStringLiteral("UPDATE ") + quote(info.name) + QStringLiteral(" SET ") + sets.join(QLatin1String(", "))
            + QStringLiteral(" WHERE ") + where + (pkFields.isEmpty() ? QStringLiteral(" LIMIT 1") : QString());
        if (attempt == 0 && heldUpdate(text, values))
            return {};
        Statement q(text, connection);
        if (const DbError error = q.execPositional(values); !error.ok())
            return error.inTable(info.name);
        if (q.rowsAffected() > 0)
            return {};

        // Nothing matched: the row is gone, or a column written was changed since it was read.
        DatasetRow now = edit.origRow;
        bool found = false;
        DbError error;
        if (!rereadRow(&now, false, &found, &error))
            return error.inTable(info.name);
        if (!found)
            return DbError::rowGone();
        QStringList changed;
        bool pending = false;
        for (int i : written) {
            if (blobStored.contains(i))
                continue;
            if (!identical(now.v.at(i), curRow.v.at(i)))
                pending = true;
            if (!identical(now.v.at(i), edit.origRow.v.at(i)) && !identical(now.v.at(i), curRow.v.at(i)))
                changed << QLatin1Char('"') + fields[i].name + QLatin1Char('"');
        }
        if (!pending)
            return {}; // the other user stored the very values typed here
        if (changed.isEmpty() && attempt == 0) {
            // Differences the server's compare does not see (case, trailing blanks): once more
            // against what is stored now.
            for (int i : written)
                if (!blobStored.contains(i))
                    edit.origRow.v[i] = now.v[i];
            continue;
        }
        if (changed.isEmpty())
            for (int i : written)
                changed << QLatin1Char('"') + fields[i].name + QLatin1Char('"');
        // Named by the captions the clerk reads them under ("Entrada", not "HoraDe").
        QStringList labelled;
        for (const QString &quoted : std::as_const(changed))
            labelled << labelOf(quoted.mid(1, quoted.size() - 2));
        return DbError::changedByAnother(labelled, changed.first().mid(1, changed.first().size() - 2));
    }
}

// ---------------------------------------------------------------------------------------------
// Dataset: editing

DbError Dataset::edit()
{
    d->ensureFresh();
    if (!d->active)
        return d->fail(DbError::make(DbError::Kind::NotEditable, QStringLiteral("A tabela não está aberta.")));
    if (isEditing())
        return {};
    if (d->queryMode)
        return d->fail(DbError::make(DbError::Kind::NotEditable, QStringLiteral("Esta consulta é somente leitura.")));
    if (d->cur < 0)
        return insert();
    DatasetRow r = d->curRow;
    bool found = false;
    DbError error;
    if (!d->rereadRow(&r, false, &found, &error) || !found) {
        if (error.ok())
            error = DbError::make(DbError::Kind::RowGone,
                                  QStringLiteral("O registro foi excluído ou alterado por outro usuário."));
        d->lastError = error;
        if (onEditError)
            onEditError(*this, error);
        d->lastError = error;
        return error;
    }
    const bool changed = [&] {
        for (int i = 0; i < d->storedCount; ++i)
            if (!identical(r.v.at(i), d->curRow.v.at(i)))
                return true;
        return false;
    }();
    if (changed) {
        d->computeRows({&r});
        d->curRow = r;
        d->postedInSet = -1;
        d->updateCachedRow(d->cur, r);
        emit displayRowChanged(d->knownDisplayRow());
        for (int i = 0; i < d->fields.size(); ++i)
            emit fieldChanged(i);
    }
    d->edit.origRow = d->curRow;
    d->edit.rowGone = false;
    d->edit.clearModified(int(d->fields.size()));
    d->edit.state = State::Edit;
    emit stateChanged(State::Edit);
    return {};
}

static DbError startInsert(Dataset *q, DatasetPrivate *d, bool atEnd)
{
    d->ensureFresh();
    if (!d->active)
        return d->fail(DbError::make(DbError::Kind::NotEditable, QStringLiteral("A tabela não está aberta.")));
    if (d->queryMode)
        return d->fail(DbError::make(DbError::Kind::NotEditable, QStringLiteral("Esta consulta é somente leitura.")));
    if (!d->checkBrowseMode())
        return d->lastError;
    // Where the new row shows in a grid is worked out only when a grid asks (counting a large
    // table for every appended audit row would grow with the table).
    d->edit.insertPos = -1;
    d->edit.insertAtEnd = atEnd;
    d->edit.rowBeforeInsert = d->curRow;
    d->edit.pendingBeforeInsert = d->posPending;
    d->curRow = d->emptyRow();
    d->links.fillNewRow(&d->curRow);
    d->computeRows({&d->curRow});
    d->edit.origRow = d->curRow;
    d->edit.rowGone = false;
    d->edit.clearModified(int(d->fields.size()));
    d->edit.state = Dataset::State::Insert;
    d->eof = d->bof = false;
    emit q->rowsReset();
    emit q->stateChanged(Dataset::State::Insert);
    emit q->currentChanged(-1);
    if (q->afterInsert)
        q->afterInsert(*q);
    d->links.notifyDetails(false);
    return {};
}

DbError Dataset::insert() { return startInsert(this, d.get(), false); }
DbError Dataset::append() { return startInsert(this, d.get(), true); }

DbError Dataset::post()
{
    if (!d->active)
        return d->fail(DbError::make(DbError::Kind::NotEditable, QStringLiteral("A tabela não está aberta.")));
    if (!isEditing())
        return {};
    d->edit.inputError = {};
    emit aboutToPost();
    if (!d->edit.inputError.ok()) {
        const DbError e = d->edit.inputError;
        d->edit.inputError = {};
        return d->postError(e);
    }
    d->edit.abortRequested = false;
    if (beforePost) {
        d->edit.inBefore = true;
        beforePost(*this);
        d->edit.inBefore = false;
    }
    if (!isEditing() || d->edit.abortRequested)
        return d->fail(DbError::make(DbError::Kind::Cancelled, QStringLiteral("A gravação foi cancelada.")));
    // A check before posting refused the row (reportInputError): it stays in edit.
    if (!d->edit.inputError.ok())
        return d->postError(std::exchange(d->edit.inputError, DbError{}));
    const bool inserting = d->edit.state == State::Insert;
    if (onUpdateRecord)
        onUpdateRecord(*this, inserting ? UpdateKind::Insert : UpdateKind::Modify);
    if (!isEditing())
        return d->fail(DbError::make(DbError::Kind::Cancelled, QStringLiteral("A gravação foi cancelada.")));

    // What is written: on insert every stored field with a value, on edit the changed ones.
    QVector<int> written;
    for (int i = 0; i < d->storedCount; ++i) {
        const QVariant &v = d->curRow.v.at(i);
        if (inserting ? (v.isValid() && !v.isNull()) : d->edit.isModified(i))
            written << i;
    }
    for (int i : written) {
        const FieldInfo &f = d->fields[i];
        if (f.type == QMetaType::QString) {
            DbError e = checkText(fieldLabel(f.name), f.size, d->curRow.v.at(i));
            e.field = f.name;
            if (!e.ok())
                return d->postError(e);
        }
    }

    const int oldCur = d->cur;
    const bool wasPending = d->posPending;
    bool readBack = false; // whether the server may hold something other than what was sent
    if (inserting) {
        QStringList cols, marks;
        QVariantList values;
        for (int i : written) {
            cols << quote(d->fields[i].name);
            marks << QStringLiteral("?");
            values << d->curRow.v.at(i);
        }
        QString text = QStringLiteral("INSERT INTO ") + quote(d->info.name) + QStringLiteral(" (")
            + cols.join(QLatin1String(", ")) + QLatin1Char(')');
        const QString masterCheck = d->links.masterExistsCondition(&values);
        if (masterCheck.isEmpty())
            text += QStringLiteral(" VALUES (") + marks.join(QLatin1String(", ")) + QLatin1Char(')');
        else // one statement: the row is stored only while its master stands under the link values
            text += QStringLiteral(" SELECT ") + marks.join(QLatin1String(", ")) + masterCheck;
        Statement q(text, d->connection);
        if (const DbError error = q.execPositional(values); !error.ok())
            return d->postError(error.inTable(d->info.name));
        if (!masterCheck.isEmpty() && q.rowsAffected() == 0)
            return d->postError(DbError::make(
                DbError::Kind::MasterGone,
                QStringLiteral("O registro de \"%1\" a que esta linha pertence não existe mais: foi excluído ou mudou de "
                               "chave por outro usuário. Releia-o e inclua a linha de novo.")
                    .arg(d->links.master()->title())));
        for (int pk : d->pkFields) {
            if (d->fields[pk].autoIncrement && !d->curRow.v.at(pk).isValid()) {
                const QVariant id = q.lastInsertId();
                QVariant v;
                convert(id, d->fields[pk].type, &v);
                d->curRow.v[pk] = v;
            }
        }
        // A new row is read back: columns left out take the server's defaults.
        readBack = true;
    } else if (!written.isEmpty()) {
        if (const DbError e = d->update(written); !e.ok()) {
            d->edit.rowGone = e.kind == DbError::Kind::RowGone;
            return d->postError(e);
        }
        d->edit.rowGone = false;
        for (int i : written) {
            const Column *c = d->columnOf(i);
            readBack = readBack || !c || !c->exact;
        }
    }

    // Written. The notices below, and what the handlers after the post re-read, reach the bound
    // controls as one change: they show the row once, as it ends up.
    const Settling settling(*this);
    // What the server stored is read back only when it may differ from what was sent.
    DatasetRow stored = d->curRow;
    bool found = true;
    if (readBack) {
        DbError readError;
        if (!d->rereadRow(&stored, false, &found, &readError)) {
            // The row is stored; what it holds is read again on the next use of the dataset.
            stored = d->curRow;
            d->stale = DatasetPrivate::Stale::KeepRow;
            d->lastError = readError;
        }
    }
    // A photo read with the row and not written by this post is what the row holds as much as
    // its other columns are: it is not read again.
    stored.blobsLoaded = d->blobStored.isEmpty() || inserting || d->edit.origRow.blobsLoaded;
    if (!stored.blobsLoaded)
        for (int i : d->blobStored)
            if (d->edit.isModified(i))
                stored.blobsLoaded = true;
    const bool samePlace = !inserting && found && d->sameSortValues(stored, d->edit.origRow);
    // Lookups and calculated fields followed each value as it was typed; they are worked out
    // again only for what the server stored differently.
    bool storedAsTyped = true;
    for (int i = 0; i < d->storedCount && storedAsTyped; ++i)
        storedAsTyped = identical(stored.v.at(i), d->curRow.v.at(i));
    if (!storedAsTyped)
        d->computeRows({&stored});
    d->edit.state = State::Browse;
    d->edit.insertPos = -1;
    d->edit.clearModified(int(d->fields.size()));
    d->curRow = stored;
    if (samePlace) {
        d->updateCachedRow(d->cur, stored);
        emit stateChanged(State::Browse);
        emit displayRowChanged(d->knownDisplayRow());
    } else {
        // The other rows keep their order: the pages stay, to take it once the server says where
        // the row stands now. A row whose earlier place is itself unknown leaves them unplaceable.
        const bool placeKnown = inserting || (!wasPending && oldCur >= 0);
        d->otherRowsAtPost = d->otherRowsRead(inserting);
        const bool keepPages = !d->queryMode && d->keysetOk() && !d->placePending && placeKnown
            && d->stale == DatasetPrivate::Stale::No;
        if (keepPages) {
            d->placePending = true;
            d->placeFrom = inserting ? -1 : oldCur;
            d->placeCount = d->count;
        } else {
            d->dropPages();
        }
        d->count = -1;
        d->cur = qMax(oldCur, 0);
        d->posPending = true;
        d->postedInSet = -1;
        emit rowsReset();
        emit stateChanged(State::Browse);
        emit currentChanged(-1);
    }
    if (d->stale == DatasetPrivate::Stale::No)
        d->lastError = {};
    if (afterPost)
        afterPost(*this);
    d->links.notifyDetails(false);
    ChangeNotices::instance().posted(*this, inserting ? UpdateKind::Insert : UpdateKind::Modify);
    return {};
}

void Dataset::cancel()
{
    if (d->edit.inBefore) {
        d->edit.abortRequested = true;
        if (d->edit.state == State::Browse)
            return;
    }
    if (!isEditing())
        return;
    const bool inserting = d->edit.state == State::Insert;
    const bool gone = !inserting && std::exchange(d->edit.rowGone, false);
    d->edit.state = State::Browse;
    d->edit.insertPos = -1;
    d->edit.clearModified(int(d->fields.size()));
    if (inserting) {
        // Back on the row that was current when the insertion started.
        d->curRow = d->edit.rowBeforeInsert;
        d->posPending = d->edit.pendingBeforeInsert;
        emit rowsReset();
    } else if (gone) {
        // The row is no more: the rows are read again and the cursor stands on the one that
        // followed it (or on the new last row), as after a delete here.
        d->curRow = d->edit.origRow;
        d->resolvePosition();
        const int oldCur = d->cur;
        d->dropPages();
        d->count = -1;
        d->setCurrent(qMin(qMax(oldCur, 0), d->knownCount() - 1));
        d->eof = d->cur < 0;
        d->bof = d->cur <= 0;
        emit rowsReset();
        if (afterScroll)
            afterScroll(*this);
    } else {
        d->curRow = d->edit.origRow;
        emit displayRowChanged(d->knownDisplayRow());
    }
    emit stateChanged(State::Browse);
    emit currentChanged(d->knownDisplayRow());
    for (int i = 0; i < d->fields.size(); ++i)
        emit fieldChanged(i);
    if (afterCancel)
        afterCancel(*this);
    d->links.notifyDetails(false);
}

DbError Dataset::remove()
{
    d->ensureFresh();
    if (!d->active)
        return d->fail(DbError::make(DbError::Kind::NotEditable, QStringLiteral("A tabela não está aberta.")));
    if (d->queryMode)
        return d->fail(DbError::make(DbError::Kind::NotEditable, QStringLiteral("Esta consulta é somente leitura.")));
    if (d->edit.state == State::Insert) {
        cancel();
        return {};
    }
    if (d->edit.state == State::Edit)
        cancel();
    d->resolvePosition();
    if (d->cur < 0)
        return d->fail(DbError::make(DbError::Kind::NotEditable, QStringLiteral("Não há registro para excluir.")));
    d->edit.abortRequested = false;
    if (beforeDelete) {
        d->edit.inBefore = true;
        beforeDelete(*this);
        d->edit.inBefore = false;
    }
    if (d->edit.abortRequested)
        return d->fail(DbError::make(DbError::Kind::Cancelled, QStringLiteral("A exclusão foi cancelada.")));
    if (onUpdateRecord)
        onUpdateRecord(*this, UpdateKind::Delete);
    QVariantList values;
    const QString where = d->identityWhere(d->curRow, &values);
    Statement q(QStringLiteral("DELETE FROM ") + quote(d->info.name) + QStringLiteral(" WHERE ") + where
                    + (d->pkFields.isEmpty() ? QStringLiteral(" LIMIT 1") : QString()),
                d->connection);
    if (const DbError error = q.execPositional(values); !error.ok())
        return d->fail(error.inTable(d->info.name));
    // Nothing deleted: another user deleted the row (or changed its key) since it was read. The
    // set is read again, so the clerk sees it gone, and the delete is not reported as done.
    const bool deleted = q.rowsAffected() > 0;
    const int oldCur = d->cur;
    d->dropPages();
    d->count = -1;
    d->setCurrent(qMin(oldCur, d->knownCount() - 1));
    d->eof = d->cur < 0;
    d->bof = d->cur <= 0;
    d->lastError = {};
    emit rowsReset();
    emit currentChanged(d->cur);
    if (!deleted)
        return d->fail(DbError::rowGone());
    if (afterDelete)
        afterDelete(*this);
    d->links.notifyDetails(false);
    ChangeNotices::instance().posted(*this, UpdateKind::Delete, values);
    return {};
}

DbError Dataset::applyUpdates()
{
    if (!d->active)
        return {};
    if (isEditing()) {
        const DbError e = post();
        if (!e.ok())
            return e;
    }
    return refreshRecord();
}

// ---------------------------------------------------------------------------------------------
// Dataset: fields

int Dataset::fieldCount() const { return int(d->fields.size()); }

QStringList Dataset::fieldNames() const
{
    QStringList out;
    for (const FieldInfo &f : d->fields)
        out << f.name;
    return out;
}

const FieldInfo &Dataset::fieldInfo(int index) const
{
    if (index < 0 || index >= d->fields.size())
        return noField();
    return d->fields[index];
}

int Dataset::fieldIndex(const QString &name) const { return d->byName.value(name.toLower(), -1); }

Field Dataset::fieldByName(const QString &name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        qWarning("Dataset %s: unknown field %s", qPrintable(d->table.isEmpty() ? objectName() : d->table),
                 qPrintable(name));
    return Field(this, i);
}

Field Dataset::field(int index)
{
    return Field(this, index >= 0 && index < d->fields.size() ? index : -1);
}

QVariant Dataset::value(const QString &name) const
{
    d->ensureFresh();
    return d->valueOf(fieldIndex(name));
}

bool Dataset::recalculate()
{
    if (d->edit.state != State::Edit && d->edit.state != State::Insert)
        return false;
    d->recalculateEdited(-1);
    if (d->knownDisplayRow() >= 0)
        emit displayRowChanged(d->knownDisplayRow());
    return true;
}

bool Dataset::setValue(const QString &name, const QVariant &value)
{
    d->ensureFresh();
    const int i = fieldIndex(name);
    if (i < 0) {
        d->lastError = DbError::make(DbError::Kind::NotEditable, QStringLiteral("Campo inexistente: %1").arg(name), name);
        return false;
    }
    return d->setFieldValue(i, value);
}

QVariantMap Dataset::pendingValues() const
{
    QVariantMap out;
    if (!d->active || !isEditing())
        return out;
    const bool inserting = d->edit.state == State::Insert;
    for (int i = 0; i < d->storedCount; ++i) {
        const QVariant &v = d->curRow.v.at(i);
        if (inserting ? (v.isValid() && !v.isNull()) : d->edit.isModified(i))
            out.insert(d->fields[i].name, v);
    }
    return out;
}

DbError Dataset::restoreValues(const QVariantMap &values)
{
    if (!isEditing()) {
        if (const DbError e = edit(); !e.ok())
            return e;
    }
    const auto handlers = std::exchange(d->changeHandlers, {});
    DbError error;
    for (auto it = values.cbegin(); it != values.cend() && error.ok(); ++it) {
        const int i = fieldIndex(it.key());
        if (i < 0)
            error = DbError::make(DbError::Kind::NotEditable, QStringLiteral("Campo inexistente: %1").arg(it.key()), it.key());
        else if (!d->setFieldValue(i, it.value()))
            error = d->lastError;
    }
    d->changeHandlers = handlers;
    return error;
}

class Dataset::PendingEdit {
public:
    DatasetRow origRow;
    DatasetRow curRow;
    QVector<bool> modified;
    int cur = -1;
    bool posPending = false;
};

std::shared_ptr<const Dataset::PendingEdit> Dataset::pendingEdit() const
{
    if (!d->active || d->edit.state != State::Edit)
        return nullptr;
    auto pending = std::make_shared<PendingEdit>();
    pending->origRow = d->edit.origRow;
    pending->curRow = d->curRow;
    pending->modified = d->edit.modifiedFields();
    pending->cur = d->cur;
    pending->posPending = d->posPending;
    return pending;
}

void Dataset::resumeEdit(const PendingEdit &pending)
{
    if (!d->active)
        return;
    // The cached rows may hold what was posted and undone: read again once the edit ends, as
    // after a rollback that found the row in edit.
    d->dropPages();
    d->count = -1;
    d->cur = pending.cur;
    d->posPending = pending.posPending;
    d->postedInSet = -1;
    if (d->stale == DatasetPrivate::Stale::No)
        d->stale = DatasetPrivate::Stale::KeepRow;
    d->curRow = pending.curRow;
    d->edit.origRow = pending.origRow;
    d->edit.rowGone = false;
    d->edit.insertPos = -1;
    d->edit.restoreModified(pending.modified);
    d->edit.state = State::Edit;
    emit rowsReset();
    emit stateChanged(State::Edit);
    emit currentChanged(d->knownDisplayRow());
    for (int i = 0; i < d->fields.size(); ++i)
        emit fieldChanged(i);
    d->links.notifyDetails(false);
}
