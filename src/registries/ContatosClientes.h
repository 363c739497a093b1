#pragma once
#include "RegrasClientes.h"
#include <QHash>
#include <QSqlDatabase>
#include <QWidget>

class ConjuntoRegistros;
class GradeRegistros;
class QToolButton;
class QPushButton;

// Page "Contatos" of a company or patient: the client's contacts (ClientesContatos,
// numbered per client), their own toolbar, the main contact (Clientes.CliRecado) kept
// up to date when a contact is saved, cancelled or deleted, "Definir contato principal"
// and "Enviar e-mail". The key is the pair (client, sequence), so the rows are written
// here rather than through the single-key registry records.
class PaginaContatos : public QWidget
{
    Q_OBJECT
public:
    PaginaContatos(const PerfilClientes &perfil, RegistroEditavel *cliente, const QSqlDatabase &db,
                   QWidget *parent = nullptr);

    enum Estado { Navegando, Inserindo, Editando };
    Estado EstadoAtual() const { return estado; }
    ConjuntoRegistros *Lista() const { return lista; }
    QWidget *Campo(const QString &coluna) const { return campos.value(coluna); }
    QToolButton *Botao(const QString &nome) const;

    // The contacts of the client loaded in the registry.
    void Carrega();
    bool Incluir();
    bool Alterar();
    bool Gravar();
    bool Descartar();
    bool Excluir();
    bool DefinePrincipal();
    void EnviaEmail();

    // The value a field holds ("" when empty).
    QString Texto(const QString &coluna) const;
    void DefineTexto(const QString &coluna, const QString &texto);

signals:
    void edicaoIniciada();
    void edicaoEncerrada();
    // The client row changed in the database (its main contact).
    void clienteAlterado();

private:
    void mostraAtual();
    void defineEstado(Estado e);
    qint64 cliente() const;
    qint64 seqAtual() const;
    qint64 principal() const;
    // CliRecado after 'seq' stops being an active contact (NULL or the smallest other).
    QString sucessor(qint64 seq) const;

    PerfilClientes perfil;
    RegistroEditavel *registroCliente;
    QSqlDatabase db;
    ConjuntoRegistros *lista;
    GradeRegistros *grade;
    QWidget *painel;
    QHash<QString, QWidget *> campos;
    QHash<QString, QToolButton *> botoes;
    Estado estado = Navegando;
    QString statusAntes;
};
