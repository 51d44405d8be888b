-- The system database of the sample prints: the user, the categories and the
-- elementary prices, and two price analyses whose amounts are computed as the
-- program computes them (each element: price x quantity; the analysis: cost plus
-- overheads, then profit).

INSERT INTO utente (utente) VALUES ('Studio Tecnico Ing. Maria Bianchi');

INSERT INTO riparti (rip, descrizione) VALUES
 ('MAN', 'Manodopera edile'),
 ('MAT', 'Materiali da costruzione'),
 ('NOL', 'Noli e trasporti');

INSERT INTO prezzielementari (codice, rip, settore, descrizio, dataprezzo, prezzo, unita_mis, clacod) VALUES
 ('OP.001', 'MAN', 'MD', 'Operaio specializzato edile', '2024-01-01', 38.12, 'h', 'MD.MAN.OP.001'),
 ('OP.002', 'MAN', 'MD', 'Operaio qualificato edile', '2024-01-01', 35.40, 'h', 'MD.MAN.OP.002'),
 ('OP.003', 'MAN', 'MD', 'Operaio comune edile', '2024-01-01', 31.88, 'h', 'MD.MAN.OP.003'),
 ('CLS.C25', 'MAT', 'MT', 'Calcestruzzo preconfezionato C25/30 S4', '2024-02-01', 118.50, 'm³', 'MT.MAT.CLS.C25'),
 ('LAT.BL30', 'MAT', 'MT', 'Blocco in laterizio alleggerito 30x25x19 cm', '2024-02-01', 1.32, 'cad', 'MT.MAT.LAT.BL30'),
 ('MAL.M10', 'MAT', 'MT', 'Malta cementizia premiscelata M10 in sacchi', '2024-02-01', 0.19, 'kg', 'MT.MAT.MAL.M10'),
 ('ESC.20T', 'NOL', 'NT', 'Nolo di escavatore cingolato da 20 t con operatore', '2024-03-01', 78.60, 'h', 'NT.NOL.ESC.20T'),
 ('AUT.4A', 'NOL', 'NT', 'Nolo di autocarro a quattro assi con autista', '2024-03-01', 66.25, 'h', 'NT.NOL.AUT.4A');

INSERT INTO gesana (codana, descrizio, spese_gen, percutili, unita_mis, rip) VALUES
 ('AN.MUR.030', 'Muratura portante in blocchi di laterizio alleggerito da 30 cm, con malta cementizia M10', 15, 10, 'm²', 'MAT'),
 ('AN.SCA.001', 'Scavo di sbancamento con escavatore e trasporto a discarica entro 10 km', 15, 10, 'm³', 'NOL');

INSERT INTO analisi (codana, codice, descrizio, prezzo, coeffi, usovolte, unita_mis, clacod, rip, settore) VALUES
 ('AN.MUR.030', 'LAT.BL30', 'Blocco in laterizio alleggerito 30x25x19 cm', 1.32, 20, 1, 'cad', 'MT.MAT.LAT.BL30', 'MAT', 'MT'),
 ('AN.MUR.030', 'MAL.M10', 'Malta cementizia premiscelata M10 in sacchi', 0.19, 45, 1, 'kg', 'MT.MAT.MAL.M10', 'MAT', 'MT'),
 ('AN.MUR.030', 'OP.001', 'Operaio specializzato edile', 38.12, 0.35, 1, 'h', 'MD.MAN.OP.001', 'MAN', 'MD'),
 ('AN.MUR.030', 'OP.003', 'Operaio comune edile', 31.88, 0.35, 1, 'h', 'MD.MAN.OP.003', 'MAN', 'MD'),
 ('AN.SCA.001', 'ESC.20T', 'Nolo di escavatore cingolato da 20 t con operatore', 78.60, 0.045, 1, 'h', 'NT.NOL.ESC.20T', 'NOL', 'NT'),
 ('AN.SCA.001', 'AUT.4A', 'Nolo di autocarro a quattro assi con autista', 66.25, 0.06, 1, 'h', 'NT.NOL.AUT.4A', 'NOL', 'NT'),
 ('AN.SCA.001', 'OP.003', 'Operaio comune edile', 31.88, 0.02, 1, 'h', 'MD.MAN.OP.003', 'MAN', 'MD');

UPDATE analisi SET costo = prezzo * coeffi / usovolte;
UPDATE gesana SET costo = (SELECT SUM(costo) FROM analisi WHERE analisi.codana = gesana.codana);
UPDATE gesana SET prezzo_app = (1 + percutili / 100.0) * ((1 + spese_gen / 100.0) * costo),
                  clacod = 'PA.' || rip || '.' || codana;
