-- Template of the system database (Dati/sistema.sdb): registers, user, elementary prices, analyses.
-- Column order is binding: whole-row copies match columns by position.

CREATE TABLE listini (
    idx INTEGER PRIMARY KEY AUTOINCREMENT,
    cod VARCHAR,
    nome VARCHAR,
    percolis VARCHAR,
    modiagg VARCHAR,
    maschera VARCHAR,
    masgruppo VARCHAR
);

CREATE TABLE progetti (
    idx INTEGER PRIMARY KEY AUTOINCREMENT,
    cod VARCHAR,
    nome VARCHAR,
    perco VARCHAR,
    contabilit VARCHAR
);

CREATE TABLE utente (
    idx INTEGER PRIMARY KEY AUTOINCREMENT,
    utente VARCHAR
);

CREATE TABLE riparti (
    idx INTEGER PRIMARY KEY AUTOINCREMENT,
    rip VARCHAR,
    descrizione VARCHAR
);

CREATE TABLE prezzielementari (
    idx INTEGER PRIMARY KEY AUTOINCREMENT,
    codice VARCHAR,
    rip VARCHAR,
    settore VARCHAR,
    descrizio VARCHAR,
    dataprezzo DATETIME,
    prezzo DOUBLE,
    unita_mis VARCHAR,
    clacod VARCHAR
);

CREATE TABLE gesana (
    idx INTEGER PRIMARY KEY AUTOINCREMENT,
    codana VARCHAR,
    costo DOUBLE,
    prezzo_app DOUBLE,
    descrizio VARCHAR,
    spese_gen DOUBLE,
    percutili DOUBLE,
    unita_mis VARCHAR,
    clacod VARCHAR,
    rip VARCHAR
);

CREATE TABLE analisi (
    idx INTEGER PRIMARY KEY AUTOINCREMENT,
    codana VARCHAR,
    codice VARCHAR,
    descrizio VARCHAR,
    prezzo DOUBLE,
    coeffi DOUBLE,
    usovolte DOUBLE,
    costo DOUBLE,
    unita_mis VARCHAR,
    clacod VARCHAR,
    rip VARCHAR,
    settore VARCHAR
);

CREATE TABLE capitcga (
    idx INTEGER PRIMARY KEY AUTOINCREMENT,
    Capitolo INTEGER,
    DescriCap VARCHAR,
    NumArti INTEGER,
    DesArti VARCHAR,
    abile VARCHAR,
    usato BOOLEAN,
    NumCap INTEGER,
    DesCap VARCHAR,
    testomemo BLOB,
    testoarti BLOB,
    capitolato VARCHAR
);

CREATE TABLE capitoli (
    idx INTEGER PRIMARY KEY AUTOINCREMENT,
    Capitolo INTEGER,
    Descricap VARCHAR,
    capitolato VARCHAR
);

CREATE TABLE Capitolati (
    idx INTEGER PRIMARY KEY AUTOINCREMENT,
    capitolato VARCHAR,
    descrizione VARCHAR
);
