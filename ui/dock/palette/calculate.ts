// Arithmetic typed into the command palette. A small parser of its own: the page's policy allows
// no evaluation of text as script, and a query must never run as code anyway.
//
// Binding, loosest first: "^" (exclusive or of 32-bit integers), "+" "-", "*" "/" "%", unary
// signs, "**" (right to left; its left operand takes a sign only inside parentheses).

const ALLOWED = /^[0-9+\-*/%^().\s]+$/;
const NUMBER = /^(?:\d+\.?\d*|\.\d+)/;

type Token = number | "+" | "-" | "*" | "/" | "%" | "^" | "**" | "(" | ")";

class Invalid extends Error {}

function tokenize(text: string): Token[] {
  // "++" and "--" would be increments, which no arithmetic here has.
  if (/\+\+|--/.test(text)) throw new Invalid();
  const tokens: Token[] = [];
  let at = 0;
  while (at < text.length) {
    const rest = text.slice(at);
    if (/^\s/.test(rest)) {
      at += 1;
    } else if (NUMBER.test(rest)) {
      const literal = NUMBER.exec(rest)![0];
      if (/^0\d/.test(literal)) throw new Invalid();
      tokens.push(Number(literal));
      at += literal.length;
    } else if (rest.startsWith("**")) {
      tokens.push("**");
      at += 2;
    } else {
      tokens.push(rest[0] as Token);
      at += 1;
    }
  }
  return tokens;
}

function evaluate(tokens: Token[]): number {
  let at = 0;
  const peek = () => tokens[at];
  const take = () => tokens[at++];

  const xor = (): number => {
    let value = additive();
    while (peek() === "^") {
      take();
      value = value ^ additive();
    }
    return value;
  };
  const additive = (): number => {
    let value = multiplicative();
    while (peek() === "+" || peek() === "-") {
      const operator = take();
      const right = multiplicative();
      value = operator === "+" ? value + right : value - right;
    }
    return value;
  };
  const multiplicative = (): number => {
    let value = exponentiation();
    while (peek() === "*" || peek() === "/" || peek() === "%") {
      const operator = take();
      const right = exponentiation();
      value = operator === "*" ? value * right : operator === "/" ? value / right : value % right;
    }
    return value;
  };
  const exponentiation = (): number => {
    if (peek() === "+" || peek() === "-") {
      const value = signed();
      if (peek() === "**") throw new Invalid();
      return value;
    }
    const base = primary();
    if (peek() !== "**") return base;
    take();
    return base ** exponentiation();
  };
  const signed = (): number => {
    if (peek() === "+" || peek() === "-") return take() === "-" ? -signed() : +signed();
    return primary();
  };
  const primary = (): number => {
    const token = take();
    if (typeof token === "number") return token;
    if (token !== "(") throw new Invalid();
    const value = xor();
    if (take() !== ")") throw new Invalid();
    return value;
  };

  const value = xor();
  if (at !== tokens.length) throw new Invalid();
  return value;
}

/** The result text of an arithmetic query, or null when it is none (or no finite number). */
export function calculate(query: string): string | null {
  const text = query.trim();
  if (text.length <= 1 || !ALLOWED.test(text)) return null;
  try {
    const value = evaluate(tokenize(text));
    // The shortest text that reads back as the same number; -0 reads "0".
    return Number.isFinite(value) ? String(value) : null;
  } catch {
    // Invalid input, or nesting too deep for the stack: no result.
    return null;
  }
}
