-- The system database of the sample prints: the user, the categories and the
-- elementary prices, and two price analyses with their lines, as the user types
-- them on the analysis page: a category code of two digits, a price code and an
-- analysis code as their masks take them, each line on the key (clacod) of its
-- elementary price with that price's columns. Nothing here is worked out:
-- samplegen costs each line and each analysis, prices it and publishes it as an
-- elementary price of sector PA, with the program's own routines.

INSERT INTO utente (utente) VALUES ('Studio Tecnico Ing. Maria Bianchi');

INSERT INTO riparti (rip, descrizione) VALUES
 ('01', 'Manodopera edile'),
 ('02', 'Materiali da costruzione'),
 ('03', 'Noli e trasporti');

INSERT INTO prezzielementari (codice, rip, settore, descrizio, dataprezzo, prezzo, unita_mis, clacod) VALUES
 ('01.01', '01', 'MD', 'Operaio specializzato edile', '2024-01-01', 38.12, 'h', 'MD.01.01.01'),
 ('01.02', '01', 'MD', 'Operaio qualificato edile', '2024-01-01', 35.40, 'h', 'MD.01.01.02'),
 ('01.03', '01', 'MD', 'Operaio comune edile', '2024-01-01', 31.88, 'h', 'MD.01.01.03'),
 ('01.01', '02', 'MT', 'Calcestruzzo preconfezionato C25/30 S4', '2024-02-01', 118.50, 'm³', 'MT.02.01.01'),
 ('02.01', '02', 'MT', 'Blocco in laterizio alleggerito 30x25x19 cm', '2024-02-01', 1.32, 'cad', 'MT.02.02.01'),
 ('03.01', '02', 'MT', 'Malta cementizia premiscelata M10 in sacchi', '2024-02-01', 0.19, 'kg', 'MT.02.03.01'),
 ('01.01', '03', 'NT', 'Nolo di escavatore cingolato da 20 t con operatore', '2024-03-01', 78.60, 'h', 'NT.03.01.01'),
 ('02.01', '03', 'NT', 'Nolo di autocarro a quattro assi con autista', '2024-03-01', 66.25, 'h', 'NT.03.02.01');

INSERT INTO gesana (codana, descrizio, spese_gen, percutili, unita_mis, rip) VALUES
 ('MU.030', 'Muratura portante in blocchi di laterizio alleggerito da 30 cm, con malta cementizia M10', 15, 10, 'm²', '02'),
 ('SC.001', 'Scavo di sbancamento con escavatore e trasporto a discarica entro 10 km', 15, 10, 'm³', '03');

-- Each line takes its elementary price's columns, as a line added on the page does.
CREATE TEMP TABLE voci (codana VARCHAR, clacod VARCHAR, coeffi DOUBLE, usovolte DOUBLE, ordine INTEGER);
INSERT INTO voci VALUES
 ('MU.030', 'MT.02.02.01', 20, 1, 1),
 ('MU.030', 'MT.02.03.01', 45, 1, 2),
 ('MU.030', 'MD.01.01.01', 0.35, 1, 3),
 ('MU.030', 'MD.01.01.03', 0.35, 1, 4),
 ('SC.001', 'NT.03.01.01', 0.045, 1, 5),
 ('SC.001', 'NT.03.02.01', 0.06, 1, 6),
 ('SC.001', 'MD.01.01.03', 0.02, 1, 7);

INSERT INTO analisi (codana, codice, descrizio, prezzo, coeffi, usovolte, unita_mis, rip, settore)
 SELECT v.codana, p.clacod, p.descrizio, p.prezzo, v.coeffi, v.usovolte, p.unita_mis, p.rip, p.settore
 FROM voci v JOIN prezzielementari p ON p.clacod = v.clacod ORDER BY v.ordine;

DROP TABLE voci
