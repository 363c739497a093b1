/*
 * Checks the conditional schema helpers on a fresh Pessoas table per test: a call succeeds both
 * when there is work and when the object is already in the wanted state, and the listed failing
 * cases each leave one log row and one error message. init opens a new database, creates the error
 * log and the table through CriaTabela; cleanup drops it. operacoes takes each case as a
 * std::function so one slot checks result, log count and error messages together. Further tests
 * cover a type change keeping data and index, rerunning a keyed table, and primary-key
 * enforcement.
 */
#include "BancoTeste.h"
#include "Dialeto.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "OperacoesEsquema.h"
#include <QSqlQuery>
#include <QTest>
#include <functional>

// Conditional schema changes on both engines: each may run again and finds nothing
// to do; the cases that must fail are logged.
class TstOperacoesEsquema : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<BancoTeste> banco;
    QSqlDatabase db() { return banco->db; }
    // The dialect's existence queries return a count; anything above zero means the object is
    // there.
    bool existe(const QString &sql) { return RetornaSql(sql, db()).toInt() > 0; }
    int linhasLog() { return RetornaSql(QStringLiteral("select count(*) from LogErroSistema"), db()).toInt(); }

private slots:
    void init();
    void cleanup();
    void operacoes_data();
    void operacoes();
    void mudancaDeTipoPreservaDados();
    void tabelaComChavePodeRodarDeNovo();
    void chavePrimariaImpedeCodigoRepetido();
};

void TstOperacoesEsquema::init()
{
    banco.reset();
    banco = std::make_unique<BancoTeste>();
    QVERIFY(banco->Valido());
    QVERIFY(GaranteLogErroSistema(db()));
    // The table carries the columns that the rename, drop and key cases act on; Codigo is not null
    // so it can be made a primary key.
    QVERIFY(CriaTabela(QStringLiteral("not"), QStringLiteral("Pessoas"),
                       QStringLiteral("Codigo int not null, Nome varchar(50), Antigo varchar(10), Novo varchar(10), "
                                      "Nascimento datetime, Foto image, Valor decimal(10,2), Ativo char(1)"),
                       QString(), db()));
}

void TstOperacoesEsquema::cleanup() { banco.reset(); }

using Operacao = std::function<bool(const QSqlDatabase &)>;
// Registers the std::function type so QTest can hold it in a data column.
Q_DECLARE_METATYPE(Operacao)

void TstOperacoesEsquema::operacoes_data()
{
    QTest::addColumn<Operacao>("operacao");
    QTest::addColumn<bool>("resultado");
    QTest::addColumn<int>("logadas");
    // Each lambda captures this name by value, so it stays valid after the data function returns.
    const QString t = QStringLiteral("Pessoas");

    QTest::newRow("adiciona coluna nova") << Operacao([=](auto &db) { return AlteraColuna("not", t, "Fone", "add", "varchar(20)", db); }) << true << 0;
    // Adding a column that already exists does nothing and still succeeds.
    QTest::newRow("adiciona coluna existente") << Operacao([=](auto &db) { return AlteraColuna("not", t, "Nome", "add", "varchar(20)", db); }) << true << 0;
    // The operation is spelled in different case here and in the next row; both are accepted.
    QTest::newRow("exclui coluna presente") << Operacao([=](auto &db) { return AlteraColuna("", t, "Antigo", "Drop Column", "", db); }) << true << 0;
    QTest::newRow("exclui coluna ausente") << Operacao([=](auto &db) { return AlteraColuna("", t, "Fantasma", "drop column", "", db); }) << true << 0;
    QTest::newRow("renomeia") << Operacao([=](auto &db) { return RenomeiaColuna(t, "Nascimento", "DataNascimento", db); }) << true << 0;
    // Both columns already exist; the rename still returns true and logs nothing.
    QTest::newRow("renomeia quando as duas existem") << Operacao([=](auto &db) { return RenomeiaColuna(t, "Antigo", "Novo", db); }) << true << 0;
    QTest::newRow("renomeia ausente") << Operacao([=](auto &db) { return RenomeiaColuna(t, "Fantasma", "Outro", db); }) << true << 0;
    QTest::newRow("cria tabela existente") << Operacao([=](auto &db) { return CriaTabela("not", t, "X int", QString(), db); }) << true << 0;
    QTest::newRow("exclui tabela ausente") << Operacao([](auto &db) { return ExcluiTabela("Fantasma", db); }) << true << 0;
    QTest::newRow("exclui tabela presente") << Operacao([=](auto &db) { return ExcluiTabela(t, db); }) << true << 0;
    QTest::newRow("chave primaria nova") << Operacao([=](auto &db) { return CriaChavePrimaria(t, "Codigo", db); }) << true << 0;
    // The second call finds the key in place and succeeds without change.
    QTest::newRow("chave primaria existente") << Operacao([=](auto &db) { return CriaChavePrimaria(t, "Codigo", db) && CriaChavePrimaria(t, "Codigo", db); }) << true << 0;
    QTest::newRow("exclui chave primaria") << Operacao([=](auto &db) { return CriaChavePrimaria(t, "Codigo", db) && ExcluiChavePrimaria(t, db) && ExcluiChavePrimaria(t, db); }) << true << 0;
    // IX_Nome is recreated as unique under the same name; Nome has no rows yet, so uniqueness
    // holds.
    QTest::newRow("recria indice existente") << Operacao([=](auto &db) { return CriaIndice(t, "IX_Nome", "Nome", false, db) && CriaIndice(t, "IX_Nome", "Nome", true, db); }) << true << 0;
    QTest::newRow("exclui indice ausente") << Operacao([=](auto &db) { return ExcluiIndice(t, "IX_Fantasma", db); }) << true << 0;
    QTest::newRow("exclui view ausente") << Operacao([](auto &db) { return ExcluiView("V_Fantasma", db); }) << true << 0;
    QTest::newRow("exclui procedure ausente") << Operacao([](auto &db) { return ExcluiProcedure("SP_Fantasma", db); }) << true << 0;
    QTest::newRow("exclui funcao ausente") << Operacao([](auto &db) { return ExcluiFuncao("F_Fantasma", db); }) << true << 0;
    // The name exists but belongs to a table, so dropping it as a function fails and is logged.
    QTest::newRow("funcao com nome de tabela") << Operacao([=](auto &db) { return ExcluiFuncao(t, db); }) << false << 1;
    // Two rows with the same Codigo make a unique index on it impossible.
    QTest::newRow("indice unico sobre repetidos") << Operacao([=](auto &db) {
        return ExecutaSql(QStringList{"insert into Pessoas (Codigo) values (1)", "insert into Pessoas (Codigo) values (1)"}, db)
            && CriaIndice(t, "IX_Codigo", "Codigo", true, db); }) << false << 1;
}

void TstOperacoesEsquema::operacoes()
{
    QFETCH(Operacao, operacao);
    QFETCH(bool, resultado);
    QFETCH(int, logadas);
    MensageiroRoteiro msg;
    QCOMPARE(operacao(db()), resultado);
    QCOMPARE(linhasLog(), logadas);
    // Every logged failure also showed exactly one error message.
    QCOMPARE(msg.Quantos(Mensageiro::Tipo::Erro), logadas);
}

void TstOperacoesEsquema::mudancaDeTipoPreservaDados()
{
    MensageiroRoteiro msg;
    const Dialeto &d = Dialeto::Para(db());
    QVERIFY(CriaIndice(QStringLiteral("Pessoas"), QStringLiteral("IX_Nome"), QStringLiteral("Nome"), false, db()));
    QVERIFY(ExecutaSql(QStringLiteral("insert into Pessoas (Codigo, Nome, Ativo) values (1, 'Ana', 'S')"), db()));
    // Codigo changes from int not null to varchar(10) null while the row is in the table.
    QVERIFY(AlteraColuna(QString(), QStringLiteral("Pessoas"), QStringLiteral("Codigo"), QStringLiteral("alter column"),
                         QStringLiteral("varchar(10) null"), db()));
    // The row is found by its code written as text, so the data survived the change.
    QCOMPARE(RetornaSql(QStringLiteral("select Nome from Pessoas where Codigo = '1'"), db()), QStringLiteral("Ana"));
    // the column now takes text and no longer refuses a NULL
    QVERIFY(ExecutaSql(QStringLiteral("insert into Pessoas (Codigo, Nome) values ('A-7', 'Bia')"), db()));
    QVERIFY(ExecutaSql(QStringLiteral("insert into Pessoas (Nome) values ('Caio')"), db()));
    QCOMPARE(RetornaSql(QStringLiteral("select Codigo from Pessoas where Nome = 'Bia'"), db()), QStringLiteral("A-7"));
    // The index on another column is still present after the column change.
    QVERIFY(existe(d.SqlExisteIndice(QStringLiteral("Pessoas"), QStringLiteral("IX_Nome"))));
    QVERIFY(msg.mensagens.isEmpty());
}

void TstOperacoesEsquema::tabelaComChavePodeRodarDeNovo()
{
    MensageiroRoteiro msg;
    const QString cols = QStringLiteral("Codigo int not null, Seq int not null, Texto varchar(30)");
    // The second pass must find the table and key in place and succeed quietly.
    for (int vez = 0; vez < 2; ++vez)
        QVERIFY(CriaTabelaComChave(QStringLiteral("not"), QStringLiteral("Filhos"), cols, QStringLiteral("Codigo, Seq"), true, db()));
    const Dialeto &d = Dialeto::Para(db());
    QVERIFY(existe(d.SqlExisteChavePrimaria(QStringLiteral("Filhos"))));
    // The key's index is found under idx_pk_ followed by the table name.
    QVERIFY(existe(d.SqlExisteIndice(QStringLiteral("Filhos"), QStringLiteral("idx_pk_Filhos"))));
    QVERIFY(msg.mensagens.isEmpty());
}

void TstOperacoesEsquema::chavePrimariaImpedeCodigoRepetido()
{
    MensageiroRoteiro msg;
    QVERIFY(CriaChavePrimaria(QStringLiteral("Pessoas"), QStringLiteral("Codigo"), db()));
    QVERIFY(ExecutaSql(QStringLiteral("insert into Pessoas (Codigo) values (1)"), db()));
    // The repeated code is refused without a box, and the count stays at one row.
    QVERIFY(!ExecutaSql(QStringLiteral("insert into Pessoas (Codigo) values (1)"), {.db = db(), .mostra = false}));
    QCOMPARE(RetornaSql(QStringLiteral("select count(*) from Pessoas"), db()), QStringLiteral("1"));
}

QTEST_GUILESS_MAIN(TstOperacoesEsquema)
#include "tst_operacoesesquema.moc"
