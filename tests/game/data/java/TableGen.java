// Writes data files with Java's own DataOutputStream, the format's reference writer:
//   java TableGen TABLES_FILE PRIMITIVES_FILE
// TABLES_FILE holds exactly the rows of peer_tables.json; PRIMITIVES_FILE
// holds one value of each kind the reader knows, in the order the test reads them back.
import java.io.ByteArrayOutputStream;
import java.io.DataOutputStream;
import java.io.FileOutputStream;
import java.io.IOException;

public class TableGen {
    static final int SKIN = 1308269664, BACKGROUND = 947346361, ANYTHING = 1963277387;

    interface Rows {
        void write(DataOutputStream out) throws IOException;
    }

    static void block(DataOutputStream file, int tableId, int count, Rows rows) throws IOException {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        rows.write(new DataOutputStream(bytes));
        file.writeInt(tableId);
        file.writeInt(bytes.size());
        file.writeInt(count);
        bytes.writeTo(file);
    }

    static void skin(DataOutputStream out, int id, String model, String icon, int coin) throws IOException {
        out.writeInt(id);
        out.writeUTF(model);
        out.writeUTF(icon);
        out.writeInt(coin);
    }

    static void entry(DataOutputStream out, int id, float value, String text) throws IOException {
        out.writeInt(id);
        out.writeFloat(value);
        out.writeUTF(text);
    }

    static void tables(String path) throws IOException {
        try (DataOutputStream file = new DataOutputStream(new FileOutputStream(path))) {
            block(file, SKIN, 3, out -> {
                skin(out, 1, "ballBase", "skin_ball_1", 0);
                skin(out, 2, "ballCandy", "", 2147483647);
                skin(out, 3, "b\u00e4ll \u7403", "icon/\u00e9", -1);
            });
            block(file, BACKGROUND, 2, out -> {
                skin(out, 1, "Default", "skin_bg_1", 0);
                skin(out, 2, "\u68ee\u6797", "skin_bg_2", 400);
            });
            block(file, ANYTHING, 4, out -> {
                entry(out, 7, 0.1f, "tenth");
                entry(out, -3, -0.0f, "");
                entry(out, 9, Float.MAX_VALUE, "max");
                entry(out, 10, Float.NaN, "\u5408\u5e76");
            });
        }
    }

    static void primitives(String path) throws IOException {
        try (DataOutputStream out = new DataOutputStream(new FileOutputStream(path))) {
            out.writeBoolean(true);
            out.writeBoolean(false);
            out.writeByte(-5);
            out.writeByte(250);
            out.writeShort(-2);
            out.writeShort(65535);
            out.writeChar('\u7403');
            out.writeInt(Integer.MIN_VALUE);
            out.writeLong(Long.MIN_VALUE);
            out.writeLong(Long.MAX_VALUE);
            out.writeFloat(1.0f);
            out.writeFloat(Float.NEGATIVE_INFINITY);
            out.writeDouble(Math.PI);
            out.writeUTF("h\u00e9llo \u4e16\u754c");
            out.writeShort(2);  // a list of two ints
            out.writeInt(5);
            out.writeInt(-1);
            out.writeInt(42);  // a test struct
            out.writeUTF("struct");
            out.writeInt(2);  // a prop type
            out.writeBytes("line one\nrest");
        }
    }

    public static void main(String[] args) throws IOException {
        tables(args[0]);
        primitives(args[1]);
    }
}
