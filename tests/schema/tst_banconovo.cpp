/*
 * Checks a database that the start-up routine `Prepara` builds from nothing. It checks the tables,
 * column types, keys, unique indexes, first rows, municipality list, support user, screen rights
 * and installed functions and views. `initTestCase` overrides one configuration value, opens a
 * `BancoTeste`, and runs `Prepara` on its connection. Every test then queries that one shared
 * `db`, so a failure in `initTestCase` stops them all. Constraint tests run their inserts inside a
 * transaction and roll it back. `consultasExamesDescricoes` and `inadimplencia` insert rows
 * without opening one, and those rows remain for the tests that follow.
 */
#include "AuxiliarEsquema.h"
#include "BancoTeste.h"
#include "FormasBusca.h"
#include "Configuracoes.h"
#include "Dialeto.h"
#include "EsquemaEsperado.h"
#include "MotorAtualizacao.h"
#include "Senhas.h"
#include <QFile>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QTest>
#include <QTextStream>

// A database made from nothing by the start-up: its schema against the table
// definitions, its first rows, the municipality list and the installed objects.
class TstBancoNovo : public QObject
{
    Q_OBJECT

    BancoTeste *banco = nullptr;
    // A handle on `banco`'s connection. It is cleared in `cleanupTestCase` before `banco` is
    // deleted, so no handle of this class outlives the object that owns the connection.
    QSqlDatabase db;
    // Chooses between the SQLite spellings and those of the other engine. The other branches use
    // PostgreSQL catalog views and type names such as `pg_indexes` and
    // `timestamp(0)withouttimezone`.
    bool sqlite() const { return BancoTeste::MotorEmTeste() == Motor::SQLite; }

    // The engine's declared form of a type written in the program's types.
    QString tipoNoMotor(QString t) const
    {
        // Trimmed and lowercased so that a definition such as `"VARCHAR(40) "` still matches the
        // patterns. For example, `"int identity"` becomes `"integer"` on either engine, and
        // `"decimal(10,2)"` becomes `"numeric(10,2)"`.
        t = t.trimmed().toLower();
        // Group 1 is the type name and group 2 is the length. Only the length is used below, so
        // `nvarchar`, `varchar` and `char` all map to the same varying-length form.
        static const QRegularExpression tamanho(QStringLiteral("^(n?varchar|char)\\((\\d+)\\)$"));
        static const QRegularExpression decimal(QStringLiteral("^decimal\\((\\d+),(\\d+)\\)$"));
        if (t == QLatin1String("int identity"))
            return QStringLiteral("integer");
        // Tested before the engine branch because both engines report `numeric(p,s)` with the
        // precision and scale unchanged.
        if (const auto m = decimal.match(t); m.hasMatch())
            return QStringLiteral("numeric(%1,%2)").arg(m.captured(1), m.captured(2));
        // On SQLite the declared type is kept as written, apart from `datetime` and `image`. For
        // example, `"varchar(40)"` stays `"varchar(40)"`.
        if (sqlite()) {
            if (t == QLatin1String("datetime"))
                return QStringLiteral("timestamp");
            if (t == QLatin1String("image"))
                return QStringLiteral("blob");
            return t;
        }
        // On the other engine, `"nvarchar(40)"` and `"char(40)"` both become
        // `"charactervarying(40)"`. The forms are written without spaces, like every form this
        // method returns for that engine.
        if (const auto m = tamanho.match(t); m.hasMatch())
            return QStringLiteral("charactervarying(%1)").arg(m.captured(2));
        if (t == QLatin1String("int"))
            return QStringLiteral("integer");
        if (t == QLatin1String("datetime"))
            return QStringLiteral("timestamp(0)withouttimezone");
        if (t == QLatin1String("image"))
            return QStringLiteral("bytea");
        return t;
    }

    // Turns one expected-schema line `"Tabela: Col tipo, Col tipo, ..."` into a map from
    // lowercased column name to type text. For example, `"Cidades: CidCodigo int, Valor
    // decimal(10,2)"` gives `{"cidcodigo": "int", "valor": "decimal(10,2)"}`. A repeated column
    // name keeps its last type.
    static QMap<QString, QString> esperadas(const QString &linha)
    {
        QMap<QString, QString> r;
        // Splits only on a comma followed by a letter or underscore. The comma inside
        // `"decimal(10,2)"` is followed by a digit, so it stays inside the type.
        static const QRegularExpression separador(QStringLiteral(",\\s*(?=[A-Za-z_])"));
        // `section(':', 1)` drops the table name and keeps everything after the first colon.
        for (const QString &c : linha.section(QLatin1Char(':'), 1).split(separador)) {
            const QString t = c.trimmed();
            // The first word is the column and the rest of the text is its type, which may itself
            // contain spaces, as in `"int identity"`.
            r.insert(t.section(QLatin1Char(' '), 0, 0).toLower(), t.section(QLatin1Char(' '), 1).trimmed());
        }
        return r;
    }

private slots:
    // The substitution has to be in place before `Prepara` runs, because `Prepara` seeds the
    // support user that `usuarioSuporteEntraComSenhaInicial` checks. A failed `QVERIFY` here
    // aborts every test in the class.
    void initTestCase()
    {
        // An installation's own initial password reaches the support user.
        Configuracoes::Substitui(QStringLiteral("Instalacao/SenhaInicialSuporte"), QStringLiteral("7"));
        banco = new BancoTeste();
        db = banco->db;
        QVERIFY(banco->Valido());
        QVERIFY(Prepara(db));
    }
    // Reverses `initTestCase`: the connection handle goes first, then its owner, then the
    // configuration override.
    void cleanupTestCase()
    {
        db = QSqlDatabase();
        delete banco;
        Configuracoes::LimpaSubstituicoes();
    }

    // One data row per `EsquemaEsperado` line, named after the text before the first colon, which
    // is the table name.
    void esquemaFinal_data()
    {
        QTest::addColumn<QString>("linha");
        for (const char *l : EsquemaEsperado)
            QTest::newRow(QByteArray(l).left(QByteArray(l).indexOf(':')).constData()) << QString::fromUtf8(l);
    }
    void esquemaFinal()
    {
        QFETCH(QString, linha);
        const QString tabela = linha.section(QLatin1Char(':'), 0, 0);
        // Expected columns with their types, keyed by lowercased name to match the keys of
        // `ColunasDoBanco`.
        QMap<QString, QString> esperado = esperadas(linha);
        // the stored search forms of its names, kept by the database
        if (const TabelaBusca *t = TabelaDeBusca(tabela))
            for (const ColunaBusca &c : t->colunas)
                esperado.insert(c.forma.toLower(), QStringLiteral("?"));
        // Actual columns of the table mapped to their declared types, as read back from the
        // database.
        const QMap<QString, QString> real = ColunasDoBanco(db, tabela);
        // `QMap` keys come sorted, so this requires exactly the same set of columns, with none
        // missing and none extra, before any type is checked.
        QCOMPARE(real.keys(), esperado.keys());
        for (auto it = esperado.cbegin(); it != esperado.cend(); ++it) {
            const QString tipo = real.value(it.key());
            // `"?"` marks a search-form column. Only its presence matters, so its type is not
            // compared.
            if (it.value() == QLatin1String("?"))
                continue;
            // `"varchar(*)"` accepts any length; only the engine's varying-text prefix is
            // required.
            if (it.value() == QLatin1String("varchar(*)")) {
                QVERIFY2(tipo.startsWith(sqlite() ? QLatin1String("varchar(") : QLatin1String("charactervarying(")),
                         qPrintable(it.key() + QLatin1Char(' ') + tipo));
                continue;
            }
            // The column name is prefixed on both sides so that a failure message shows which
            // column differs.
            QCOMPARE(it.key() + QLatin1Char(' ') + tipo, it.key() + QLatin1Char(' ') + tipoNoMotor(it.value()));
        }
    }

    // The tables in the database must be exactly the expected tables, compared as lowercased
    // names.
    void nenhumaTabelaAMais()
    {
        QStringList esperadas;
        for (const char *l : EsquemaEsperado)
            esperadas << QString::fromUtf8(l).section(QLatin1Char(':'), 0, 0).toLower();
        // on SQLite the FTS5 table of each table's stored search forms, with its own tables
        if (sqlite())
            for (const TabelaBusca &t : TabelasBusca())
                for (const char *s : {"", "_config", "_content", "_data", "_docsize", "_idx"})
                    esperadas << t.Fts().toLower() + QLatin1String(s);
        // Sorted so the expected list does not depend on `EsquemaEsperado`'s order.
        // `TabelasDoBanco` must return its names in this same sorted form.
        esperadas.sort();
        QCOMPARE(TabelasDoBanco(db), esperadas);
    }

    // Every code numbered as maximum + 1 is a key: a second row with the same code is refused.
    void codigoRepetidoRecusado_data()
    {
        // The table to insert into.
        QTest::addColumn<QString>("tabela");
        // The key columns as a comma-separated list, so that composite keys such as `"CliCodigo,
        // CCSeq"` go straight into the insert.
        QTest::addColumn<QString>("colunas");
        for (const auto &[t, c] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"Clientes", "CliCodigo"}, {"Usuarios", "CodUsuario"}, {"Cargos", "CargoCodigo"},
                 {"CargosTelas", "CodTela"}, {"Cidades", "CidCodigo"}, {"Agenda", "AgSeq"},
                 {"Empresas", "CodEmpresa"}, {"Ocorrencias", "OcoSeq"}, {"TipoContato", "TCCodigo"},
                 {"RecadosTelefonicos", "RTCod"}, {"Lojas", "LojaCodigo"}, {"Fornecedores", "ForCod"},
                 {"TiposCliente", "TPCCod"}, {"TiposExames", "TECodigo"}, {"Consultas", "ConsNumero"},
                 {"AgendaMedica", "AgMedCod"}, {"TabPrecoEmpresa", "TPECod"}, {"TabPrecoMedico", "TPMCod"},
                 {"FechamentoEmpresas", "FECodigo"}, {"FechamentoMedicos", "FMCodigo"}, {"BancoHoras", "BHSeq"},
                 {"Parametros", "ParamSeq"}, {"ClientesContatos", "CliCodigo, CCSeq"},
                 {"ConsultasExames", "ConsNumero, ConsExSeq"}, {"ConsultasAnexos", "ConsNumero, ConsAnSeq"},
                 {"AgendaMedicaExames", "AgMedCod, AgMedExSeq"}, {"TabPrecoEmpresaExames", "TPECod, TECodigo"},
                 {"TabPrecoMedicoExames", "TPMCod, TECodigo"}, {"FechamentoEmpresasExames", "FECodigo, ConsNumero"},
                 {"FechamentoMedicosExames", "FMCodigo, ConsNumero"}})
            QTest::newRow(t) << QString::fromLatin1(t) << QString::fromLatin1(c);
    }
    // Inserts the same key twice and requires the first insert to succeed and the second to fail.
    void codigoRepetidoRecusado()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, colunas);
        // One copy of 900001 per key column. `"CliCodigo, CCSeq"` has one comma, so it gets
        // `"900001,900001"`.
        const QString valores = QStringList(colunas.count(QLatin1Char(',')) + 1, QStringLiteral("900001")).join(QLatin1Char(','));
        const QString sql = QStringLiteral("insert into %1 (%2) values (%3)").arg(tabela, colunas, valores);
        // Opened so the rollback below removes the row and every table is left as `Prepara` made
        // it.
        QVERIFY(db.transaction());
        QSqlQuery q(db);
        const bool primeira = q.exec(sql);
        // The second insert is tried only when the first succeeded; otherwise a refused second
        // insert would prove nothing.
        const bool segunda = primeira && q.exec(sql);
        // Rolled back before any check, because a failing `QVERIFY` returns from the function and
        // would leave the transaction open for the next data row.
        db.rollback();
        // The first insert must pass, which shows the statement is valid apart from the repeated
        // key.
        QVERIFY2(primeira, qPrintable(sql));
        QVERIFY2(!segunda, qPrintable(tabela + QStringLiteral(" accepted a repeated code")));
    }

    // The unique indexes, which are those whose names begin with `uk`, are grouped per table as
    // `"table: idx1, idx2"` and compared with `IndicesUnicosEsperados` lowercased.
    void indicesUnicos()
    {
        QStringList esperados;
        for (const char *l : IndicesUnicosEsperados)
            esperados << QString::fromUtf8(l).toLower();
        QMap<QString, QStringList> porTabela;
        // Each row from `Linhas` joins its columns with `'|'`. Both queries return table then
        // index, sorted, so index names stay in order within each table.
        for (const QString &l : Linhas(db, sqlite() ? QStringLiteral("select lower(tbl_name), lower(name) from sqlite_schema "
                                                                     "where type = 'index' and lower(name) like 'uk%' order by 1, 2")
                                                    : QStringLiteral("select tablename, indexname from pg_indexes where "
                                                                     "schemaname = current_schema() and indexname like 'uk%' "
                                                                     "order by 1, 2")))
            porTabela[l.section(QLatin1Char('|'), 0, 0)] << l.section(QLatin1Char('|'), 1);
        // The map iterates its tables in sorted order, so the lines come out sorted by table.
        QStringList reais;
        for (auto it = porTabela.cbegin(); it != porTabela.cend(); ++it)
            reais << it.key() + QStringLiteral(": ") + it.value().join(QStringLiteral(", "));
        QCOMPARE(reais, esperados);
    }

    // The typed values that must not repeat: a second row with the same value is refused
    // by the database itself, blanks and the agreed placeholders are not.
    void valorRepetidoRecusado_data()
    {
        // The insert that must succeed.
        QTest::addColumn<QString>("primeira");
        // The insert that follows it in the same transaction.
        QTest::addColumn<QString>("segunda");
        // Whether the database must refuse the second insert.
        QTest::addColumn<bool>("recusada");
        // The placeholders are filled by chained `arg` calls, each of which replaces the lowest
        // `%n` still present. For example,
        // `cliente.arg("CliCNPJ").arg(900001).arg('J').arg("'11222333000181'")` gives `insert into
        // Clientes (CliCodigo, CliPFPJ, CliCNPJ) values (900001, 'J', '11222333000181')`.
        const QString cliente = QStringLiteral("insert into Clientes (CliCodigo, CliPFPJ, %1) values (%2, '%3', %4)");
        const QString cidade = QStringLiteral("insert into Cidades (CidCodigo, Nome, UF, Pais, IBGECodCidade) values (%1)");
        const QString usuario = QStringLiteral("insert into Usuarios (CodUsuario, Nick) values (%1, %2)");
        // `ForMedico` is fixed at `'S'`, so every supplier case inserts two rows marked as
        // doctors.
        const QString fornecedor = QStringLiteral("insert into Fornecedores (ForCod, ForMedico, %1) values (%2, 'S', %3)");
        auto linhas = [](const QString &a, const QString &b, bool r) { return std::make_tuple(a, b, r); };
        // Name matching is case-insensitive for cities, suppliers and exam types but
        // case-sensitive for user names. A CPF is refused again even when `CliPFPJ` changes from F
        // to J. The `EXTERIOR`/`EX` code may repeat across different countries but not within one.
        const QList<std::pair<const char *, std::tuple<QString, QString, bool>>> casos = {
            {"CNPJ de uma empresa e de um paciente",
             linhas(cliente.arg(QStringLiteral("CliCNPJ")).arg(900001).arg(QLatin1Char('J')).arg(QStringLiteral("'11222333000181'")),
                    cliente.arg(QStringLiteral("CliCNPJ")).arg(900002).arg(QLatin1Char('F')).arg(QStringLiteral("'11222333000181'")), true)},
            {"CNPJ zerado aceito", linhas(cliente.arg(QStringLiteral("CliCNPJ")).arg(900001).arg(QLatin1Char('J')).arg(QStringLiteral("'00000000000000'")),
                                          cliente.arg(QStringLiteral("CliCNPJ")).arg(900002).arg(QLatin1Char('J')).arg(QStringLiteral("'00000000000000'")), false)},
            {"CNPJ em branco", linhas(cliente.arg(QStringLiteral("CliCNPJ")).arg(900001).arg(QLatin1Char('J')).arg(QStringLiteral("''")),
                                      cliente.arg(QStringLiteral("CliCNPJ")).arg(900002).arg(QLatin1Char('J')).arg(QStringLiteral("''")), false)},
            {"CPF repetido", linhas(cliente.arg(QStringLiteral("ClieCPF")).arg(900001).arg(QLatin1Char('F')).arg(QStringLiteral("'52998224725'")),
                                    cliente.arg(QStringLiteral("ClieCPF")).arg(900002).arg(QLatin1Char('J')).arg(QStringLiteral("'52998224725'")), true)},
            {"CPF em branco", linhas(cliente.arg(QStringLiteral("ClieCPF")).arg(900001).arg(QLatin1Char('F')).arg(QStringLiteral("' '")),
                                     cliente.arg(QStringLiteral("ClieCPF")).arg(900002).arg(QLatin1Char('F')).arg(QStringLiteral("''")), false)},
            {"cidade, UF e país em outra caixa", linhas(cidade.arg(QStringLiteral("900001, 'Vila Nova', 'sp', 'Brasil', null")),
                                                       cidade.arg(QStringLiteral("900002, 'VILA NOVA', 'SP', 'BRASIL', null")), true)},
            {"a mesma cidade em outra UF", linhas(cidade.arg(QStringLiteral("900001, 'VILA NOVA', 'SP', 'BRASIL', null")),
                                                  cidade.arg(QStringLiteral("900002, 'VILA NOVA', 'RJ', 'BRASIL', null")), false)},
            {"código IBGE repetido", linhas(cidade.arg(QStringLiteral("900001, 'VILA A', 'SP', 'BRASIL', 3599991")),
                                            cidade.arg(QStringLiteral("900002, 'VILA B', 'SP', 'BRASIL', 3599991")), true)},
            {"dois países no exterior", linhas(cidade.arg(QStringLiteral("900001, 'EXTERIOR', 'EX', 'ARGENTINA', 9999999")),
                                               cidade.arg(QStringLiteral("900002, 'EXTERIOR', 'EX', 'CHILE', 9999999")), false)},
            {"o mesmo país no exterior", linhas(cidade.arg(QStringLiteral("900001, 'EXTERIOR', 'EX', 'ARGENTINA', 9999999")),
                                                cidade.arg(QStringLiteral("900002, 'EXTERIOR', 'EX', 'ARGENTINA', 9999999")), true)},
            {"usuário repetido", linhas(usuario.arg(900001).arg(QStringLiteral("'ANA'")), usuario.arg(900002).arg(QStringLiteral("'ANA'")), true)},
            {"usuário em outra caixa", linhas(usuario.arg(900001).arg(QStringLiteral("'ANA'")), usuario.arg(900002).arg(QStringLiteral("'ana'")), false)},
            {"usuário em branco", linhas(usuario.arg(900001).arg(QStringLiteral("''")), usuario.arg(900002).arg(QStringLiteral("''")), false)},
            {"médico com o nome de um fornecedor em outra caixa",
             linhas(fornecedor.arg(QStringLiteral("ForNome")).arg(900001).arg(QStringLiteral("'Dr. Ana'")),
                    fornecedor.arg(QStringLiteral("ForNome")).arg(900002).arg(QStringLiteral("'DR. ANA'")), true)},
            {"CNPJ de fornecedor repetido",
             linhas(fornecedor.arg(QStringLiteral("ForCNPJ")).arg(900001).arg(QStringLiteral("'11222333000181'")),
                    fornecedor.arg(QStringLiteral("ForCNPJ")).arg(900002).arg(QStringLiteral("'11222333000181'")), true)},
            {"CNPJ de fornecedor zerado aceito",
             linhas(fornecedor.arg(QStringLiteral("ForCNPJ")).arg(900001).arg(QStringLiteral("'00000000000000'")),
                    fornecedor.arg(QStringLiteral("ForCNPJ")).arg(900002).arg(QStringLiteral("'00000000000000'")), false)},
            {"CPF de fornecedor repetido",
             linhas(fornecedor.arg(QStringLiteral("ForCPF")).arg(900001).arg(QStringLiteral("'52998224725'")),
                    fornecedor.arg(QStringLiteral("ForCPF")).arg(900002).arg(QStringLiteral("'52998224725'")), true)},
            {"RG de fornecedor em outra caixa",
             linhas(fornecedor.arg(QStringLiteral("ForRG")).arg(900001).arg(QStringLiteral("'mg12'")),
                    fornecedor.arg(QStringLiteral("ForRG")).arg(900002).arg(QStringLiteral("'MG12'")), true)},
            {"inscrição municipal de fornecedor repetida",
             linhas(fornecedor.arg(QStringLiteral("ForInscMunicipal")).arg(900001).arg(QStringLiteral("'77'")),
                    fornecedor.arg(QStringLiteral("ForInscMunicipal")).arg(900002).arg(QStringLiteral("'77'")), true)},
            {"documentos de fornecedor em branco",
             linhas(fornecedor.arg(QStringLiteral("ForCPF")).arg(900001).arg(QStringLiteral("''")),
                    fornecedor.arg(QStringLiteral("ForCPF")).arg(900002).arg(QStringLiteral("''")), false)},
            {"tipo de exame em outra caixa",
             linhas(QStringLiteral("insert into TiposExames (TECodigo, TEDescricao) values (900001, 'Audiometria')"),
                    QStringLiteral("insert into TiposExames (TECodigo, TEDescricao) values (900002, 'AUDIOMETRIA')"), true)},
            {"exame agendado duas vezes",
             linhas(QStringLiteral("insert into AgendaMedicaExames (AgMedCod, AgMedExSeq, TECodigo) values (900001, 1, 3)"),
                    QStringLiteral("insert into AgendaMedicaExames (AgMedCod, AgMedExSeq, TECodigo) values (900001, 2, 3)"), true)},
        };
        for (const auto &[nome, c] : casos)
            QTest::newRow(nome) << std::get<0>(c) << std::get<1>(c) << std::get<2>(c);
    }
    // Same pattern as `codigoRepetidoRecusado`: both inserts run in one rolled-back transaction,
    // and the second must fail exactly when `recusada` is set.
    void valorRepetidoRecusado()
    {
        QFETCH(QString, primeira);
        QFETCH(QString, segunda);
        QFETCH(bool, recusada);
        QVERIFY(db.transaction());
        QSqlQuery q(db);
        const bool umaVez = q.exec(primeira);
        // Skipped when the first insert failed, so `duasVezes` is false in that case.
        const bool duasVezes = umaVez && q.exec(segunda);
        // Rolled back before the checks, because a failed check returns early and would leave the
        // transaction open.
        db.rollback();
        QVERIFY2(umaVez, qPrintable(primeira));
        QCOMPARE(duasVezes, !recusada);
    }

    // The version and timestamps that `Prepara` writes into both parameter tables.
    void carimbosEVersao()
    {
        QCOMPARE(Valor(db, QStringLiteral("select UltimaVersao from Parametros")), QStringLiteral("1903141730"));
        // Timestamps are compared as parsed date-times rather than text, so only the moment
        // matters, not its textual form.
        QCOMPARE(LeCarimbo(Valor(db, QStringLiteral("select UltimaAtualizacao from Parametros"))),
                 LeCarimbo(QStringLiteral("2026-12-16 14:00:00")));
        // `Linhas` is used instead of `Valor` so that the table must hold exactly one row.
        QCOMPARE(Linhas(db, QStringLiteral("select UltimaVersaoVestalia from ParametrosVestalia")), QStringList{"1"});
        QCOMPARE(LeCarimbo(Valor(db, QStringLiteral("select UltimaAtualizacaoVestalia from ParametrosVestalia"))),
                 LeCarimbo(QStringLiteral("2026-12-17 09:00:00")));
    }

    // Each case is a query and its rows, with the columns of each row joined by `'|'`.
    void primeirasLinhas_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("Parametros")
            << "select ParamSeq, TituloRelatorios, MargemSuperiorRelatorios, MargemEsquerdaRelatorios, "
               "MargemDireitaRelatorios, MargemInferiorRelatorios, QtdeHorasVerificacaoBackup from Parametros"
            << QStringList{"1|CADASTRAR NOME DA EMPRESA|10|10|10|10|24"};
        // Only the presence of the value is checked, since its exact time is not fixed.
        QTest::newRow("hora da proxima verificacao")
            << "select count(*) from Parametros where ProximaAtualizacao is not null" << QStringList{"1"};
        QTest::newRow("loja 1") << "select LojaCodigo from Lojas" << QStringList{"1"};
        QTest::newRow("TiposCliente") << "select TPCCod, TPCDesc from TiposCliente order by 1"
                                      << QStringList{"1|NORMAL", "2|FUNCIONÁRIO"};
        QTest::newRow("fornecedor") << "select ForCod, ForMedico from Fornecedores" << QStringList{"1|N"};
        QTest::newRow("TipoContato") << "select TCCodigo, TCDescricao from TipoContato order by 1"
                                     << QStringList{"1|PÓS VENDA", "2|E-MAIL", "3|MALA DIRETA", "4|FELICITAÇÕES",
                                                    "5|COBRANÇA", "6|PROSPECÇÃO"};
        QTest::newRow("Cargos") << "select CargoCodigo, CargoDescricao from Cargos order by 1"
                                << QStringList{"1|Administrador do sistema", "2|Gerente", "3|Vendedor"};
        QTest::newRow("usuario de suporte") << "select CodUsuario, Nick, Nome, Status, Cargo, LojaCodigo from Usuarios"
                                            << QStringList{"0|ADM|TALMERO - Usuário de apoio técnico|A|1|1"};
    }
    // Tables with several rows are queried with `order by`, and single-row tables need none, so
    // the comparison is ordered.
    void primeirasLinhas()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, esperado);
        QCOMPARE(Linhas(db, sql), esperado);
    }

    // The IBGE list, read here on its own, against the Cidades rows.
    void municipios()
    {
        // `QVX_DADOS` is pasted in as a string literal, so the CSV path is fixed at build time.
        QFile f(QStringLiteral(QVX_DADOS "/municipios.csv"));
        QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
        QTextStream in(&f);
        // Skips the header line.
        in.readLine();
        QStringList esperado;
        int codigo = 0;
        while (!in.atEnd()) {
            // The first three fields are used as the IBGE code, the name and the UF.
            const QStringList c = in.readLine().split(QLatin1Char(','));
            // Rows are numbered from 1 in file order. The name is uppercased, and the first two
            // digits of the code fill `IBGECodUF`. For example, `"1234567,Vila,XX"` as the first
            // line gives `"1|1234567|VILA|XX|BRASIL|12|1058"`.
            esperado << QStringLiteral("%1|%2|%3|%4|BRASIL|%5|1058")
                            .arg(++codigo)
                            .arg(c.at(0), c.at(1).toUpper(), c.at(2), c.at(0).left(2));
        }
        // A fixed count, so a shortened or empty file fails here rather than matching an equally
        // short table.
        QCOMPARE(esperado.size(), 5571);
        const QStringList real = Linhas(db, QStringLiteral("select CidCodigo, IBGECodCidade, Nome, UF, Pais, IBGECodUF, "
                                                            "IBGECodPais from Cidades order by CidCodigo"));
        // The sizes are checked first so that the loop below stays within both lists.
        QCOMPARE(real.size(), esperado.size());
        // Compared one row at a time so that a failure names the first differing row instead of
        // dumping both lists.
        for (int i = 0; i < real.size(); ++i)
            QCOMPARE(real.at(i), esperado.at(i));
    }

    // Checks the support user's stored password against the value set in `initTestCase`.
    void usuarioSuporteEntraComSenhaInicial()
    {
        const QString guardada = Valor(db, QStringLiteral("select Senha from Usuarios where Nick = 'ADM'"));
        // The stored value must be a protected form and not the plain password.
        QVERIFY(SenhaProtegida(guardada));
        QVERIFY(ConfereSenha(QStringLiteral("7"), guardada));
        // A different password must be refused, so the check is not satisfied by every input.
        QVERIFY(!ConfereSenha(QStringLiteral("1"), guardada));
    }

    // Checks the screen list and the rights of each of the three cargos.
    void telasEDireitos()
    {
        QStringList telas{
            "Cadastro: Empresas", "Cadastro: Empresas: Alterar de outros representantes", "Cadastro: Pacientes",
            "Cadastro: Pacientes: Alterar de outros representantes", "Cadastro: Médicos",
            "Cadastro: Tabelas diversas: Tipos de exames", "Cadastro: Tabelas diversas: Diversos: Usuários",
            "Cadastro: Tabelas diversas: Diversos: Cargos", "Cadastro: Tabelas diversas: Diversos: Cargos: Excluir tela",
            "Cadastro: Tabelas diversas: Diversos: Cidades", "Cadastro: Tabelas diversas: Diversos: Cidades: Unificar",
            "Cadastro: Tabelas diversas: Diversos: Tipos de ocorrências", "Cadastro: Tabela de preços Empresa",
            "Cadastro: Tabela de preços Médico", "Atendimento: Consultas", "Atendimento: Consultas: Resultados",
            "Atendimento: Exames", "Atendimento: Exames: Data e hora", "Atendimento: Exames: Resultados",
            "Atendimento: Exames: Permite informar desconto", "Impressão: Relatório de atendimentos",
            "Financeiro: Fechamento Empresa", "Financeiro: Fechamento Empresa: Impressão do fechamento",
            "Financeiro: Fechamento Médico", "Financeiro: Fechamento Médico: Impressão do fechamento",
            "Agenda: Pessoal", "Agenda: Recados telefônicos", "Agenda: Telefônica", "Agenda: Telefônica: Impressão",
            "Agenda: Banco de horas", "Agenda: Médica", "Apoio: Atualizar sistema", "Apoio: Backup",
            "Apoio: Parâmetros do sistema", "Apoio: Relatório de Erros do Sistema", "Prontuário médico"};
        // Sorted to line up with the query's `order by Descricao`.
        telas.sort();
        QCOMPARE(Linhas(db, QStringLiteral("select Descricao from CargosTelas order by Descricao")), telas);
        // One distinct `CodTela` per description, so no two screens share a code.
        QCOMPARE(Valor(db, QStringLiteral("select count(distinct CodTela) from CargosTelas")), QString::number(telas.size()));
        // Each cargo's four flags are concatenated per screen and grouped. Every cargo must have a
        // single combination covering all screens: all `S` for cargo 1, and all `N` for cargos 2
        // and 3.
        QCOMPARE(Linhas(db, QStringLiteral("select CargoCodigo, Abrir || Incluir || Alterar || Excluir, count(*) "
                                           "from CargosAut group by CargoCodigo, Abrir || Incluir || Alterar || Excluir "
                                           "order by 1")),
                 (QStringList{QStringLiteral("1|SSSS|%1"), QStringLiteral("2|NNNN|%1"), QStringLiteral("3|NNNN|%1")})
                     .replaceInStrings(QStringLiteral("%1"), QString::number(telas.size())));
    }

    // The argument is SQL text placed straight into the call, so it can be a literal, a subquery
    // or `null`.
    void converteSegHorasStr_data()
    {
        QTest::addColumn<QString>("argumento");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("0") << "0" << "0:00";
        QTest::newRow("59") << "59" << "0:59";
        // 125 gives `2:05`: the whole quotient by 60, then the remainder padded to two digits.
        QTest::newRow("125") << "125" << "2:05";
        QTest::newRow("600") << "600" << "10:00";
        // Negative inputs keep the sign in each part without padding: -5 gives `0:-5` and -65
        // gives `-1:-5`.
        QTest::newRow("-5") << "-5" << "0:-5";
        QTest::newRow("-65") << "-65" << "-1:-5";
        // A summed value, 60 + 65 = 125, passes through a subquery so that an aggregate's result
        // type is accepted too.
        QTest::newRow("soma de minutos") << "(select sum(m) from (select 60 as m union all select 65 as m) s)" << "2:05";
        // `Linhas` shows a SQL NULL as `<nulo>`, so a null argument must give a null result.
        QTest::newRow("nulo") << "null" << "<nulo>";
    }
    void converteSegHorasStr()
    {
        QFETCH(QString, argumento);
        QFETCH(QString, esperado);
        QCOMPARE(Linhas(db, QStringLiteral("select F_ConverteSegHorasStr(%1)").arg(argumento)), QStringList{esperado});
    }

    void consultasExamesDescricoes_data()
    {
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("relatorio");
        QTest::addColumn<QString>("esperado");
        // 100 X's plus `"; "` is 102 characters per item. Twelve items make 1224 characters, and
        // the result must stop at the first 1000.
        const QString longo = QString(100, QLatin1Char('X')) + QStringLiteral("; ");
        QTest::newRow("atendimento com dois exames") << 10 << "A" << "AUDIOMETRIA; ACUIDADE VISUAL; ";
        // The report letter is matched without regard to case.
        QTest::newRow("letra minuscula") << 10 << "a" << "AUDIOMETRIA; ACUIDADE VISUAL; ";
        // `G` reads the exams of `AgendaMedicaExames`, where number 20 has one item. `A` reads the
        // exams of `ConsultasExames`.
        QTest::newRow("agenda") << 20 << "G" << "ACUIDADE VISUAL; ";
        // An unknown letter gives NULL, while a number without items under `A` gives an empty
        // string.
        QTest::newRow("outra letra") << 10 << "X" << "<nulo>";
        QTest::newRow("sem exames") << 11 << "A" << "";
        QTest::newRow("cortado em 1000") << 12 << "A" << longo.repeated(12).left(1000);
    }
    void consultasExamesDescricoes()
    {
        QFETCH(int, numero);
        QFETCH(QString, relatorio);
        QFETCH(QString, esperado);
        // Seeded only once, on the first data row, because the rows are inserted without a
        // transaction and stay for later rows and tests. A repeated seed would break the keys.
        if (Valor(db, QStringLiteral("select count(*) from TiposExames where TECodigo = 1")) == QLatin1String("0")) {
            QStringList sql{"insert into TiposExames (TECodigo, TEDescricao) values (1, 'AUDIOMETRIA')",
                            "insert into TiposExames (TECodigo, TEDescricao) values (2, 'ACUIDADE VISUAL')",
                            "insert into TiposExames (TECodigo, TEDescricao) values (3, '" + QString(100, QLatin1Char('X')) + "')",
                            // items stored out of order: the sequence decides
                            "insert into ConsultasExames (ConsNumero, ConsExSeq, TECodigo) values (10, 2, 2)",
                            "insert into ConsultasExames (ConsNumero, ConsExSeq, TECodigo) values (10, 1, 1)",
                            "insert into AgendaMedicaExames (AgMedCod, AgMedExSeq, TECodigo) values (20, 1, 2)"};
            // Twelve items of the 100-character type for number 12, enough to pass the
            // 1000-character limit.
            for (int i = 1; i <= 12; ++i)
                sql << QStringLiteral("insert into ConsultasExames (ConsNumero, ConsExSeq, TECodigo) values (12, %1, 3)").arg(i);
            for (const QString &s : std::as_const(sql))
                QVERIFY(Executa(db, s));
        }
        // The function name is used as it stands in the database.
        QCOMPARE(Linhas(db, QStringLiteral("select F_ConsltasExamesDescricoes(%1, '%2')").arg(numero).arg(relatorio)),
                 QStringList{esperado});
    }

    // Each case stores one document with one instalment, then checks whether its client shows in
    // `V_Inadimplencia`. Only an instalment that is past due, unpaid, not cancelled and has a
    // document number counts.
    void inadimplencia_data()
    {
        QTest::addColumn<int>("diasVencimento");
        QTest::addColumn<QString>("cancelado");
        QTest::addColumn<int>("numeroDocumento");
        QTest::addColumn<bool>("pago");
        QTest::addColumn<bool>("inadimplente");
        QTest::newRow("vence hoje") << 0 << "N" << 1 << false << false;
        QTest::newRow("venceu ontem") << -1 << "N" << 1 << false << true;
        QTest::newRow("venceu ontem, paga") << -1 << "N" << 1 << true << false;
        QTest::newRow("venceu ontem, cancelada") << -1 << "S" << 1 << false << false;
        QTest::newRow("venceu ontem, sem documento") << -1 << "N" << 0 << false << false;
    }
    void inadimplencia()
    {
        QFETCH(int, diasVencimento);
        QFETCH(QString, cancelado);
        QFETCH(int, numeroDocumento);
        QFETCH(bool, pago);
        QFETCH(bool, inadimplente);
        // Static, so each data row gets a new `MovCodigo` and client (501, 502, ...). The rows of
        // earlier cases stay in the tables and would otherwise collide.
        static int movimento = 0;
        ++movimento;
        const int cliente = 500 + movimento;
        // Due dates are set relative to today, so "vence hoje" and "venceu ontem" hold on any day
        // the test runs.
        const QDate hoje = QDate::currentDate();
        QVERIFY(Executa(db, QStringLiteral("insert into Movimento (MovCodigo, CliCodigo, MovCancelado, MovTipoNro) "
                                           "values (%1, %2, '%3', %4)")
                                .arg(movimento).arg(cliente).arg(cancelado).arg(numeroDocumento)));
        QVERIFY(Executa(db, QStringLiteral("insert into MovimentoParcelas (MovCodigo, MPDtVencimento, MPDtPagamento) "
                                           "values (%1, '%2', %3)")
                                .arg(movimento)
                                .arg(DataISO(hoje.addDays(diasVencimento)),
                                     pago ? TextoSQL(DataISO(hoje)) : QStringLiteral("null"))));
        // A left join from a one-row derived table, so a client absent from the view still gives
        // one row, which `COALESCE` turns into `N`.
        QCOMPARE(Linhas(db, QStringLiteral("select COALESCE(v.Inadimplente, 'N') from (select %1 as CliCodigo) c "
                                           "left join V_Inadimplencia v on v.CliCodigo = c.CliCodigo")
                                .arg(cliente)),
                 QStringList{inadimplente ? QStringLiteral("S") : QStringLiteral("N")});
    }

    void dataAtual()
    {
        const QDateTime agora = LeCarimbo(Valor(db, QStringLiteral("select DataAtual from V_DataAtual")));
        QVERIFY(agora.isValid());
        const QDateTime local = QDateTime::currentDateTime();   // the server's clock is this machine's
        // The local date and time are marked UTC, so the view's wall-clock reading is compared
        // without a zone shift. The 60-second window allows for the time between the query and
        // this line.
        QVERIFY(qAbs(agora.secsTo(QDateTime(local.date(), local.time(), Qt::UTC))) < 60);
    }
};

// Builds `main` with a non-GUI application object. The `.moc` include is needed because the
// `Q_OBJECT` class is declared in this `.cpp`.
QTEST_GUILESS_MAIN(TstBancoNovo)
#include "tst_banconovo.moc"
