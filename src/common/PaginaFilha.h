#pragma once
#include "DefinicaoCadastro.h"
#include <QSqlDatabase>
#include <QWidget>

class GradeRegistros;
class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QToolButton;
class RegistroEditavel;
class TFrameDBToolBar;
class VinculoCampos;

// A page of a registry screen that edits the rows of a child record (a company's
// contacts, an attendance's exam rows, a price table's prices): the fields, the grid of
// the parent's rows, its own editing toolbar and "Auditoria" button, and the buttons a
// screen adds to its footer. Built from the child's DefinicaoCadastro (whose 'filho'
// names the parent column) by TFormCadastro::AdicionaFilho, which also keeps it in step
// with the parent record and the screen's pages.
class PaginaFilha : public QWidget
{
    Q_OBJECT
public:
    PaginaFilha(const DefinicaoCadastro &definicao, RegistroEditavel *pai, QWidget *parent = nullptr,
                const QSqlDatabase &db = QSqlDatabase::database());

    RegistroEditavel *Registro() const { return registro; }
    VinculoCampos *Campos() const { return campos; }
    QWidget *Campo(const QString &coluna) const;
    QLabel *RotuloCampo(const QString &coluna) const;
    QWidget *PainelCampos() const { return painel; }
    GradeRegistros *Grade() const { return grade; }
    TFrameDBToolBar *BarraFerramentas() const { return barra; }
    QToolButton *BotaoAuditoria() const { return auditoria; }
    // A button of the footer, after the toolbar; enabled only while no row is pending.
    void AdicionaBotao(QAbstractButton *botao);
    void MostraAuditoria();
    // A value typed in a cell of the grid (a column marked 'editavel'): the row becomes
    // current, is edited with that value and saved through the record's own checks.
    bool GravaDigitado(int linha, const QString &coluna, const QString &texto);

private:
    void focaCampo(const QString &coluna);

    RegistroEditavel *registro;
    VinculoCampos *campos;
    QWidget *painel;
    GradeRegistros *grade;
    TFrameDBToolBar *barra;
    QToolButton *auditoria;
    QHBoxLayout *rodape;
    QList<QAbstractButton *> botoes;
};
