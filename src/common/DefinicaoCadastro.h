#pragma once
#include "CampoCadastro.h"
#include "ColunaRegistro.h"
#include <QHash>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class RegistroEditavel;

// The four audit columns of a table, as that table spells them.
struct ColunasAuditoria {
    QString usuarioInclusao;
    QString dataInclusao;
    QString usuarioAlteracao;
    QString dataAlteracao;

    // Usu_Insert, Dt_Insert, Usu_UpDate, Dt_UpDate (most tables; the engines ignore the
    // case of a column name, so Usu_Update / Dt_Update name the same columns).
    static ColunasAuditoria Padrao();
    // Usu_insert, Data_Insert, Usu_UpDat, Data_Updat (companies and patients).
    static ColunasAuditoria Clientes();
    // A table without audit columns.
    static ColunasAuditoria Nenhuma() { return {}; }
    bool Vazia() const { return usuarioInclusao.isEmpty(); }
};

// A check made before a save: when 'valido' says no, MsgAviso shows the message, the
// field gets the focus and the save is cancelled.
struct ValidacaoCadastro {
    QString campo;
    QString mensagem;
    std::function<bool(const RegistroEditavel &)> valido;

    // The field holds something other than blanks.
    static ValidacaoCadastro Obrigatorio(const QString &campo, const QString &mensagem);
    static ValidacaoCadastro Regra(const QString &campo, const QString &mensagem,
                                   std::function<bool(const RegistroEditavel &)> valido);
};

// No other row of the table may hold the same values in these columns (texts compared
// ignoring case unless said otherwise). 'campo' gets the focus (the first column when
// empty). The check runs inside the save's unit of work, under the table's numbering
// lock, so that two workstations saving the same value serialise.
struct UnicidadeCadastro {
    UnicidadeCadastro(QStringList colunas = {}, QString mensagem = {}, QString campo = {})
        : colunas(std::move(colunas)), mensagem(std::move(mensagem)), campo(std::move(campo))
    {
    }

    QStringList colunas;
    QString mensagem;
    QString campo;
    // The records that take part (empty: every one): blanks and agreed placeholders (the
    // CNPJ "00000000000000", the foreign cities' IBGE code) may repeat.
    std::function<bool(const RegistroEditavel &)> conta;
    // The value as it is stored and compared (digits only), put into the record before
    // the check.
    std::function<QVariant(const QVariant &)> normaliza;
    // Against every row of the table rather than those of the definition's 'restricao'
    // (companies and patients share Clientes).
    bool tabelaToda = false;
    // Texts compared ignoring case (upper() on both sides); false: exactly as stored.
    bool ignoraCaixa = true;
    // The unique index that backs the check: a save it refuses (a writer that did not
    // take the lock came first) is told with 'mensagem', not as a failed statement.
    QString indice;
    // Told with MsgErro rather than MsgAviso.
    bool erro = false;

    // One column whose blanks, and the values in 'livres', may repeat.
    static UnicidadeCadastro Valor(const QString &coluna, const QString &mensagem, const QString &indice,
                                   const QStringList &livres = {});
};

// A deletion is refused, with the message, while a row of 'tabela' has the record's code
// in 'coluna' (and meets 'condicao', when given). Looked at before the rights and the
// question, and again inside the delete's unit of work, where a row another workstation
// wrote meanwhile is seen (its message told once the unit has ended).
struct ReferenciaCadastro {
    QString tabela;
    QString coluna;
    QString mensagem;
    QString condicao;
};

// A column of the record that names a row of another table (an attendance's doctor):
// the save holds that row shared inside its unit (Transacao::TravaLinha), so that the
// row's deletion, which holds it exclusively before its reference checks, waits for
// the save or makes it fail; a row that is gone refuses the save with 'mensagem'.
struct ReferidoGravacao {
    QString coluna;
    QString tabela;
    QString chave;
    QString mensagem;
};

// A record that belongs to another (a company's contacts, an attendance's exam rows, a
// price table's prices): its rows name the parent's key in 'colunaPai', its list shows
// the parent's rows only, and its key is a sequence numbered maximum + 1 within the
// parent (contacts) or across the whole table (occurrences), read inside the save's unit
// of work under the table's numbering lock.
struct DefinicaoFilho {
    enum class Numeracao {
        NoPai,   // 1, 2, 3... within each parent; rows are keyed by (parent, sequence)
        Tabela   // one numbering for the whole table; the sequence alone is the key
    };
    enum class Gravacao {
        Imediata, // each row is written by its own "Gravar" (the parent must be saved)
        ComPai    // rows are edited while the parent itself is inserted or edited, and are
                  // written at once under the parent's current code (a new parent's
                  // temporary one): the parent's save moves them to its definitive code and
                  // the discard of a never saved parent deletes them, each in one unit
    };
    QString colunaPai;
    Numeracao numeracao = Numeracao::Tabela;
    Gravacao gravacao = Gravacao::Imediata;
    // The parent's state in which the rows may be inserted, edited or deleted; by
    // default the parent's write mode decides (Imediata: a saved parent being browsed;
    // ComPai: a parent being inserted or edited).
    std::function<bool(const RegistroEditavel &pai)> paiPermite;
    // Told when the parent's state refuses a change (empty: the action is just refused).
    QString mensagemPaiOcupado;

    bool Ativo() const { return !colunaPai.isEmpty(); }
};

// The configuration of a registry screen: everything that differs from one registry to
// another. TFormCadastro and RegistroEditavel do the rest.
struct DefinicaoCadastro {
    enum class PerguntaSaida {
        SairSemSalvar,  // MsgConfirma "Sair sem salvar ?"
        ConfirmaSaida   // ConfirmaSaida: "Deseja sair desta tela sem salvar as informações ?"
    };

    // --- the screen and its table ----------------------------------------------------
    QString titulo;                 // caption
    QString tela;                   // rights text ("Cadastro: Tabelas diversas: ...")
    // The rights text asked for a letter when it is not 'tela' for every record (an
    // occurrence of another representative's client asks a right of its own).
    std::function<QString(const RegistroEditavel &, const QString &letra)> textoDireito;
    QString tabela;
    QString chave;                  // whole-number key
    // New codes: the table's maximum + 1, read at save time. False: the key is typed (a
    // price row keyed by its exam type); an edit may change it, and the row stored under
    // the old key is the one updated.
    bool geraCodigo = true;
    ColunasAuditoria auditoria = ColunasAuditoria::Padrao();
    QSize tamanho;                  // designed size (empty: as the layout asks)

    // --- page "Listagem" ---------------------------------------------------------------
    QList<ColunaRegistro> lista;    // the grid's columns, in order
    QString colunaBusca;            // default search column
    QString rotuloBusca;            // first label of the search box (default: title + " :")
    QString restricao;              // a fixed condition every listing keeps
    bool conjuntoUnico = false;     // one record set for both pages (small registries)
    int intervaloBusca = 500;       // ms of pause in typing before the list is read
    // A date box for date search columns, and the ms the list waits after it changed
    // (0: dates are typed in the search box).
    int intervaloBuscaData = 0;
    bool limpaBuscaAoFocar = false; // the search box is cleared when it gets the focus
    // What the listing reads from when it is not 'tabela' alone: a derived table that
    // joins the names shown beside the codes ("(select C.*, P.CliNome Paciente from
    // Consultas C left join Clientes P on ...) Consultas"), so that they can be searched
    // and ordered. The columns the join adds to the table's own are named in
    // 'colunasLidas' and never written (a child page's grid is also its record set).
    QString origemLista;
    QStringList colunasLidas;
    // Columns the list reads without showing them (what the screen shows of the current
    // row beside the grid: an appointment's phones and observation).
    QStringList colunasOcultas;
    QHash<QString, QString> buscaPor; // list column (lower case) -> expression its search looks at
    bool incluiGravadoSempre = false; // the saved record joins the list also while "Todos" lists

    // --- page "Manutenção" ---------------------------------------------------------------
    QList<CampoCadastro> campos;    // built in this order on the field panel
    bool navegacao = false;         // show the toolbar's four navigation buttons
    // Each activation of the window on page "Manutenção", while a record is shown and
    // nothing is pending, reads that record again (changes made elsewhere appear).
    bool releAoAtivar = false;
    QVariantMap padroes;            // values of a new record
    std::function<void(RegistroEditavel &)> aoIncluir;                       // computed defaults
    std::function<void(RegistroEditavel &, const QString &coluna)> aoSairDoCampo; // field left with a changed value

    // --- saving ------------------------------------------------------------------------
    std::function<void(RegistroEditavel &)> antesDeValidar;  // adjustments made before the checks
    QList<ValidacaoCadastro> validacoes;                      // in this order
    std::function<bool(RegistroEditavel &)> validaGravacao;  // further checks (show their own message)
    QList<UnicidadeCadastro> unicos;                          // after the validations
    QList<ReferidoGravacao> referidos;                        // rows held while the save writes
    // Inside the save's unit of work, after the code and the audit columns are set and
    // before the row is written; false rolls the save back (the record stays pending).
    std::function<bool(RegistroEditavel &, qint64 codigo)> dentroDaGravacao;
    // Inside the save's unit of work, right after the row (and its children's move) was
    // written, before the commit: work that needs the row stored (a closing's links);
    // false rolls the whole save back (the record stays pending).
    std::function<bool(RegistroEditavel &, qint64 codigo)> depoisDeEscrever;
    std::function<void(RegistroEditavel &)> depoisDeGravar;
    QStringList areaTroca;          // slots filled after a save, from slot 1 (default: the key)

    // --- deleting ----------------------------------------------------------------------
    QList<ReferenciaCadastro> referencias;
    // Statements deleting the record's dependants, run in the same unit as the row.
    std::function<QStringList(qint64 codigo)> exclusoesDependentes;

    // --- child records -------------------------------------------------------------------
    DefinicaoFilho filho;           // set for a child of another record (see above)
    // Statements run inside a delete's unit, after the reference checks and the
    // confirmation, before the row itself goes (the main contact passed on, ...).
    std::function<QStringList(RegistroEditavel &, qint64 codigo)> antesDeExcluir;
    // The record named under the deletion's question ("Exame : AUDIOMETRIA").
    std::function<QString(const RegistroEditavel &)> detalheExclusao;
    // Further checks of a delete, after the references (show their own message); run, as
    // the references, before the question and again inside the delete's unit.
    std::function<bool(RegistroEditavel &, qint64 codigo)> validaExclusao;
    // A temporary negative code: a new record is stored at once under a number that is
    // unique to this workstation's session, so that child rows written with it
    // (Gravacao::ComPai) have a parent row; the first save gives it its definitive
    // maximum + 1 code and moves the children in the same unit.
    bool codigoTemporario = false;

    // --- screen layout ---------------------------------------------------------------------
    // The screen lays out the field editors on its own panel (through the base's Campo()
    // and RotuloCampo()): the base then builds the editors and their labels but no grid.
    bool disposicaoPropria = false;
    // Rows of fields laid side by side, each a list of columns (a memo takes the rest of
    // its row); empty: one field a row, in the order of 'campos'.
    QList<QStringList> linhas;

    // --- closing -----------------------------------------------------------------------
    PerguntaSaida perguntaSaida = PerguntaSaida::SairSemSalvar;
};
