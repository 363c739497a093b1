#pragma once
#include <QDialog>
#include <QSqlDatabase>

class QLabel;

// The record audit window ("Auditoria"): who inserted the record and when, who changed
// it last and when. Filled with four texts by the caller; the user names are read when
// the window is shown. Opened modally through AbreTelaModal, which centres it on the
// main window and frees it when it closes.
class TFormMostraAuditoria : public QDialog
{
    Q_OBJECT
public:
    TFormMostraAuditoria(const QString &usuarioInclusao, const QString &usuarioAlteracao,
                         const QString &dataInclusao, const QString &dataAlteracao,
                         const QSqlDatabase &db = QSqlDatabase::database(), QWidget *parent = nullptr);

    // "12 - MARIA", "0 - " for a code with no user, "" for no code.
    static QString TextoUsuario(const QString &codigo, const QSqlDatabase &db);

protected:
    void showEvent(QShowEvent *evento) override;

private:
    QString usuarioInclusao, usuarioAlteracao, dataInclusao, dataAlteracao;
    QSqlDatabase db;
    QLabel *lbUsuarioInclusao, *lbDataInclusao, *lbUsuarioAlteracao, *lbDataAlteracao;
};
