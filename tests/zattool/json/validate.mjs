// Checks JSON Lines against one of zattool's JSON Schemas with Ajv:
//   node validate.mjs SCHEMA_DIR COMMAND LINES_FILE
// loads every *.schema.json of SCHEMA_DIR (so that they can refer to each
// other), then validates each line of LINES_FILE against
// COMMAND.schema.json. Prints what a line breaks, one line each, and exits
// 1 when any line breaks its schema or is no JSON; 2 when the schemas
// themselves are wrong (strict mode: an unknown keyword is wrong too).
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import Ajv2020 from "ajv/dist/2020.js";

const [schemaDir, command, linesFile] = process.argv.slice(2);
if (!linesFile) {
  console.error("usage: node validate.mjs SCHEMA_DIR COMMAND LINES_FILE");
  process.exit(2);
}

const ajv = new Ajv2020({ allErrors: true, strict: true });
let validate;
try {
  for (const name of readdirSync(schemaDir).filter((n) => n.endsWith(".schema.json")).sort()) {
    ajv.addSchema(JSON.parse(readFileSync(join(schemaDir, name), "utf8")), name);
  }
  validate = ajv.getSchema(`${command}.schema.json`);
  if (!validate) throw new Error(`no ${command}.schema.json in ${schemaDir}`);
} catch (error) {
  console.error(`the schemas: ${error.message}`);
  process.exit(2);
}

let broken = 0;
const lines = readFileSync(linesFile, "utf8").split("\n");
if (lines.pop() !== "") {
  console.log("the last line has no line end");
  broken += 1;
}
lines.forEach((line, index) => {
  const where = `line ${index + 1}`;
  let object;
  try {
    object = JSON.parse(line);
  } catch (error) {
    console.log(`${where}: no JSON: ${error.message}`);
    broken += 1;
    return;
  }
  if (validate(object)) return;
  broken += 1;
  for (const e of validate.errors) {
    console.log(`${where}: ${e.instancePath || "the object"} ${e.message} ${JSON.stringify(e.params)}: ${line}`);
  }
});
process.exit(broken > 0 ? 1 : 0);
